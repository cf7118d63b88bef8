#pragma once

#include <QColor>
#include <QHash>
#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zd {

class BluetoothManager;
class Console;

// The Console section: a glass tile with the "CONSOLE" header, the transcript coloured by kind and
// kept scrolled to its newest line, and the input row that runs a line on Return. It owns its
// Console, so the transcript lasts only while the section stays chosen.
class ConsoleView : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleView(BluetoothManager& bt, QWidget* parent = nullptr);

    // The colour of a line of `kind`.
    static QColor color(const QString& kind);

    Console& console() const { return *m_console; }
    QLineEdit* input() const { return m_input; }
    QScrollArea* transcript() const { return m_transcript; }
    // The transcript's texts, top to bottom.
    QList<QLabel*> lineLabels() const;

private:
    void submit();
    void showLines();

    BluetoothManager& m_bt;
    Console* m_console;
    QScrollArea* m_transcript;
    QVBoxLayout* m_linesColumn;
    QHash<QUuid, QLabel*> m_labels;
    QLineEdit* m_input;
    // Set when the lines change and kept until the user scrolls: the newest line stays in view
    // through every re-layout that follows.
    bool m_followNewest = true;
};

} // namespace zd
