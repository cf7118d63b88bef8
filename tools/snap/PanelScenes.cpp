/*
 * Drives the window into one of two panel states for a snapshot. For updates, it connects the
 * simulated puck, opens Updates and clicks check, notes and install. For account, it points user
 * settings at a temporary folder and types a name into the first line edit. Each known scene ends
 * with a half-second settle so the clicks' effects are drawn, and an unknown name returns false so
 * the caller can try its other scene sets.
 */
#include "PanelScenes.h"

#include "SnapSession.h"

#include "panels/Account.h"
#include "panels/Updates.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "kit/ZuveButton.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

bool showPanelScene(const QString& scene, zd::ContentView& window, SnapSession& session)
{
    zd::BluetoothManager& bt = session.bt();
    if (scene == u"panel-updates-answered") {
        for (const zd::ZuveDevice& device : bt.devices())
            if (device.peripheral == session.pearl().id)
                bt.select(device);
        bt.connectSelected();
        // Waits on virtual time until the link reports Connected, so the Updates section opens
        // with a puck attached.
        session.settleUntil([&] { return bt.state().is(zd::LinkState::Kind::Connected); });
        window.shell().setSection(zd::ZuveSection::Updates);
        session.settle(0.5);
        auto* view = window.findChild<zd::UpdatesView*>();
        view->checkButton()->click();
        // The first two rows are indexed directly, with no settle after the check is clicked, so
        // at least two rows must already exist at this point.
        view->rows()[0]->notesButton()->click();
        view->rows()[1]->installButton()->click();
        session.settle(0.5);
        return true;
    }
    if (scene == u"panel-account-edited") {
        // What is typed here is kept in settings: in a folder of the snapshot's own, never the user's.
        static QTemporaryDir settings;
        // The static folder above lives until the program exits, past this function's return, so
        // the settings path stays valid while the window is grabbed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        window.shell().setSection(zd::ZuveSection::Account);
        session.settle(0.5);
        auto* name = window.findChild<zd::AccountView*>()->findChild<QLineEdit*>();
        // Selecting all before typing makes the keystrokes replace whatever name the field already
        // holds instead of appending to it.
        name->setFocus(Qt::TabFocusReason);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Ada King Lovelace"));
        session.settle(0.5);
        return true;
    }
    return false;
}
