#pragma once

#include <QWidget>

class QLabel;

namespace zd {

class BluetoothManager;
class Clock;
class PeerLabel;
class ZuveStatusDot;

// The bar above the section: the link's status chip, rebuilt every second so that the age of an
// idle link advances. The chip ends where the window's top row leaves it room (setChipReserve); a
// puck's name longer than the chip's greatest width gives way with "…", so the clocks keep theirs.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 64;
    static constexpr int MaxLabelWidth = 240;

    HeaderBar(BluetoothManager& bt, Clock& clock, QWidget* parent = nullptr);

    PeerLabel* chipLabel() const { return m_label; }
    ZuveStatusDot* chipDot() const { return m_dot; }
    QWidget* chip() const { return m_chip; }
    int chipWidth() const;
    // The room kept free between the chip's trailing end and the bar's trailing edge.
    void setChipReserve(int width);

signals:
    void chipWidthChanged();

private:
    void rebuildChip();
    void tick();

    BluetoothManager& m_bt;
    Clock& m_clock;
    QWidget* m_chip;
    ZuveStatusDot* m_dot;
    PeerLabel* m_label;
    int m_chipWidth = 0;
};

} // namespace zd
