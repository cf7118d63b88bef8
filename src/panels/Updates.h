#pragma once

#include "PanelPage.h"
#include "RowCard.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

class QLabel;

namespace zd {

class BluetoothManager;
class Clock;
class LinkState;
class ZuveButton;

// A signed software patch for the puck.
struct Patch {
    QUuid id;
    QString name;
    QString version;
    QString size;
    QString summary;
};

// The patches the panel lists, newest known for each component.
QList<Patch> knownPatches();
// Installing is offered exactly while a puck is connected.
bool canInstall(const LinkState& state);
// What CHECK reports at `checkedAt` (local time). Connected: when it looked, and that nothing
// newer is known. Otherwise there was no puck to ask, and it says it did not check.
QString checkReport(const LinkState& state, const QDateTime& checkedAt);
// Why an install button is disabled, for its tooltip and accessible description; empty while it
// is enabled.
QString installHint(const LinkState& state);
// A patch's release notes, as RELEASE NOTES opens them under its row.
QString releaseNotes(const Patch& patch);
// What INSTALL VIA BLUETOOTH answers: the link has no way to send a patch.
QString installReport();

// One patch: its seal, its title line, summary and buttons; under them, once asked for, its
// release notes and the answer to an install.
class PatchRow : public RowCard {
    Q_OBJECT
public:
    PatchRow(const Patch& patch, const LinkState& state, QWidget* parent = nullptr);

    // Enables the install button exactly while `state` allows it, and says why not otherwise.
    void followLink(const LinkState& state);
    ZuveButton* installButton() const { return m_install; }
    ZuveButton* notesButton() const { return m_notes; }
    QLabel* notesLabel() const { return m_notesText; }
    QLabel* installLabel() const { return m_installText; }

private:
    ZuveButton* m_install;
    ZuveButton* m_notes;
    QLabel* m_notesText;
    QLabel* m_installText;
};

// The "Updates" section: the patches, each installable while the link is connected; CHECK says
// when it last looked. The link carries no patches, and the panel says so instead of pretending.
class UpdatesView : public PanelPage {
    Q_OBJECT
public:
    UpdatesView(BluetoothManager& bt, Clock& clock, QWidget* parent = nullptr);

    const QList<Patch>& patches() const { return m_patches; }
    const QList<PatchRow*>& rows() const { return m_rows; }
    ZuveButton* checkButton() const { return m_check; }
    QLabel* checkLabel() const { return m_checkText; }

private:
    void followLink();

    BluetoothManager& m_bt;
    Clock& m_clock;
    QList<Patch> m_patches;
    QList<PatchRow*> m_rows;
    ZuveButton* m_check;
    QLabel* m_checkText;
};

} // namespace zd
