#pragma once

#include <QWidget>

class QLabel;

namespace zd {

class BluetoothManager;
class Clock;
class ZuveStatusDot;

// The bar above the section: the link's status chip at its trailing end, rebuilt every second so
// that the age of an idle link advances.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 64;

    HeaderBar(BluetoothManager& bt, Clock& clock, QWidget* parent = nullptr);

    QLabel* chipLabel() const { return m_label; }
    ZuveStatusDot* chipDot() const { return m_dot; }

private:
    void rebuildChip();
    void tick();

    BluetoothManager& m_bt;
    Clock& m_clock;
    QWidget* m_chip;
    ZuveStatusDot* m_dot;
    QLabel* m_label;
};

} // namespace zd
