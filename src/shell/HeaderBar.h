#pragma once

#include "TopRow.h"

#include <QWidget>

class QLabel;

namespace zd {

class BluetoothManager;
class Clock;
class PeerLabel;
class ZuveStatusDot;

// The bar above the section: the link's status chip, rebuilt every second so that the age of an
// idle link advances. The chip ends where the window's top row leaves it room (setChipReserve) and
// shows as much as the row gives it (setChipDetail): the whole line, its name shortened with "…",
// the state's words alone, or its dot alone. Its tooltip and accessible name always hold the
// whole line.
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
    ChipWidths chipWidths() const;
    ChipDetail chipDetail() const { return m_detail; }
    // The room kept free between the chip's trailing end and the bar's trailing edge.
    void setChipReserve(int width);
    void setChipDetail(ChipDetail detail, int room);

    // A puck's name keeps at least this many characters before the chip drops it.
    static constexpr int LeastNameCharacters = 6;

signals:
    void chipWidthChanged();

private:
    void rebuildChip();
    void tick();
    int chipWidthFor(const QString& text) const;

    BluetoothManager& m_bt;
    Clock& m_clock;
    QWidget* m_chip;
    ZuveStatusDot* m_dot;
    PeerLabel* m_label;
    int m_chipWidth = 0;
    ChipWidths m_widths;
    ChipDetail m_detail = ChipDetail::Full;
    int m_room = 1 << 20;
};

} // namespace zd
