#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

namespace zd {

class BluetoothManager;

// One line of the transcript. Its kind ("in", "out", "err", "sys", "zuve") selects its colour.
struct ConsoleLine {
    QUuid id = QUuid::createUuid();
    QString text;
    QString kind;
};

// The console's transcript and its commands. Only `status` reads the link; no command changes it.
class Console : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<zd::ConsoleLine> lines READ lines NOTIFY linesChanged)

public:
    static constexpr qsizetype MaxLines = 200;

    explicit Console(QObject* parent = nullptr);

    const QList<ConsoleLine>& lines() const { return m_lines; }

    // Runs one typed line: echoes it, answers it, and keeps the newest MaxLines lines. A blank
    // line is ignored without an echo.
    void run(const QString& input, const BluetoothManager& bt);

signals:
    void linesChanged();

private:
    void append(QString text, QString kind);

    QList<ConsoleLine> m_lines;
};

// `text` without the spaces and tabs at either end; line breaks are kept.
QString trimSpaces(const QString& text);

} // namespace zd

Q_DECLARE_METATYPE(zd::ConsoleLine)
