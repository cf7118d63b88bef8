#pragma once

#include "link/LinkRecords.h"

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace zd {

class ZuveStatusDot;

// One puck found by scanning: its live dot, name and detail line, and a check mark when it is
// the chosen one. The whole row is the button that picks it.
class PuckRow : public QAbstractButton {
    Q_OBJECT
public:
    PuckRow(const ZuveDevice& device, bool selected, bool live, std::function<void()> pick, QWidget* parent = nullptr);

    void setDevice(const ZuveDevice& device, bool selected, bool live);
    const ZuveDevice& device() const { return m_device; }
    bool selected() const { return m_selected; }
    bool live() const { return m_live; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuveDevice m_device;
    bool m_selected = false;
    bool m_live = false;
    ZuveStatusDot* m_dot;
    QLabel* m_name;
    QLabel* m_detail;
    QLabel* m_check;
};

} // namespace zd
