#pragma once

#include "kit/ZuveGlass.h"

#include <QList>

class QLabel;
class QVBoxLayout;

namespace zd {

class BluetoothManager;
class PuckRow;
class SymbolButton;

// The glass panel of pucks nearby: its heading with the scanning sign and the rescan button, and
// either one row per puck found, in the link's order, or the hint that none is visible.
class PuckList : public ZuveGlass {
    Q_OBJECT
public:
    explicit PuckList(BluetoothManager& bt, QWidget* parent = nullptr);

    // Follows the link's devices, selection and state.
    void refresh();

    const QList<PuckRow*>& rows() const { return m_rows; }
    QWidget* scanningGroup() const { return m_scanning; }
    QWidget* emptyHint() const { return m_hint; }
    SymbolButton* rescanButton() const { return m_rescan; }

private:
    void pick(const QUuid& id);

    BluetoothManager& m_bt;
    QWidget* m_scanning;
    SymbolButton* m_rescan;
    QWidget* m_hint;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsColumn;
    QList<PuckRow*> m_rows;
};

} // namespace zd
