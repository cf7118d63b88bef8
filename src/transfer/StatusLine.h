#pragma once

#include <QWidget>

class QLabel;

namespace zd {

class ElidedLabel;
struct StatusLineLook;
class ZuveStatusDot;

// The link in one line: a dot, the state's summary and, when there is one, the latest event
// shortened in the middle.
class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setLook(const StatusLineLook& look);

    ZuveStatusDot* dot() const { return m_dot; }
    ElidedLabel* summary() const { return m_summary; }
    ElidedLabel* event() const { return m_event; }

private:
    ZuveStatusDot* m_dot;
    ElidedLabel* m_summary;
    QLabel* m_separator;
    ElidedLabel* m_event;
};

} // namespace zd
