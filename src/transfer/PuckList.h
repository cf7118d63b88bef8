#pragma once

#include "kit/ZuveGlass.h"

#include <QList>
#include <QUuid>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zd {

class BluetoothManager;
class PuckRow;
class SymbolButton;

// The glass panel of pucks nearby: its heading with the scanning sign and the rescan button, and
// either one row per puck found, in the link's order, or the hint that none is visible. Rows keep
// their height however many pucks there are: the rows scroll, with the chosen one kept in view.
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
    QScrollArea* rowsScroll() const { return m_scroll; }
    PuckRow* selectedRow() const;

private:
    void pick(const QUuid& id);
    void revealSelected();
    void placeRows();

    BluetoothManager& m_bt;
    QWidget* m_scanning;
    SymbolButton* m_rescan;
    QWidget* m_hint;
    QScrollArea* m_scroll;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsColumn;
    QList<PuckRow*> m_rows;
    std::optional<QUuid> m_revealed;
};

} // namespace zd
