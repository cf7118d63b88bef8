#pragma once

#include <QAbstractButton>

namespace zd {

// The backup tile's capsule button: a symbol and a tracked label in the live green while the puck
// is connected, greyed otherwise. It keeps its colours while disabled during a backup, because the
// link is still there; only without a puck does it grey.
class BackupButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BackupButton(QWidget* parent = nullptr);

    void setLook(const QString& text, const QString& symbol, bool connected, bool enabled);
    bool lit() const { return m_lit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_symbol;
    bool m_lit = false;
};

} // namespace zd
