#pragma once

#include "link/LinkRecords.h"

#include "kit/ChoiceButton.h"
#include "kit/PaintCache.h"

#include <functional>

class QLabel;

namespace zd {

class PeerLabel;
class ZuveStatusDot;

// One puck found by scanning: its live dot, name and detail line, and a check mark when it is
// the chosen one. The whole row is the button that picks it; assistive technology reads the
// chosen one as checked.
class PuckRow : public ChoiceButton {
    Q_OBJECT
public:
    PuckRow(const ZuveDevice& device, bool selected, bool live, std::function<void()> pick, QWidget* parent = nullptr);

    void setDevice(const ZuveDevice& device, bool selected, bool live);
    const ZuveDevice& device() const { return m_device; }
    bool selected() const { return chosen(); }
    bool live() const { return m_live; }
    PeerLabel* nameLabel() const { return m_name; }
    QLabel* detailLabel() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuveDevice m_device;
    bool m_live = false;
    ZuveStatusDot* m_dot;
    PeerLabel* m_name;
    QLabel* m_detail;
    QLabel* m_check;
    PaintCache m_picture;
};

} // namespace zd
