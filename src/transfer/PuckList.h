#pragma once

#include "PuckListLook.h"

#include "kit/ZuveGlass.h"

#include <QList>
#include <QUuid>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zd {

class PuckRow;
class SymbolButton;

// The glass panel of pucks nearby: its heading with the scanning sign and the rescan button, and
// either one row per puck found, in the link's order, or the hint that none is visible. Rows keep
// their height however many pucks there are: the rows scroll, with the chosen one kept in view.
// It shows the look it is given and asks for what the user does; it knows no link.
class PuckList : public ZuveGlass {
    Q_OBJECT
public:
    explicit PuckList(QWidget* parent = nullptr);

    void setLook(const PuckListLook& look);
    const PuckListLook& look() const { return m_look; }

    const QList<PuckRow*>& rows() const { return m_rows; }
    QWidget* scanningGroup() const { return m_scanning; }
    QWidget* emptyHint() const { return m_hint; }
    SymbolButton* rescanButton() const { return m_rescan; }
    QScrollArea* rowsScroll() const { return m_scroll; }
    PuckRow* selectedRow() const;

signals:
    // A row was pressed (by pointer or keyboard): the user picks that puck.
    void puckPicked(const QUuid& id);
    void rescanPressed();

private:
    void revealSelected();
    void placeRows();

    PuckListLook m_look;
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
