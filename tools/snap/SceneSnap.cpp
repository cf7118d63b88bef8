// zd-snap-scene: draws the whole window, offscreen, with the Transfer or Console section in a
// scripted state (files dropped, a drag hovering, an upload part-way, failures, a few typed
// commands) into a PNG. Time is virtual, so the picture is the same on every run.
#include "LiveScenes.h"
#include "PanelScenes.h"
#include "SnapSession.h"
#include "StartupScenes.h"
#include "VoiceScenes.h"

#include "console/ConsoleView.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "sim/SimPuck.h"
#include "transfer/DropBox.h"
#include "transfer/TransferView.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
// Files with the names and sizes a user might drop.
QList<QUrl> makeFiles(const QTemporaryDir& dir, const QList<std::pair<QString, qsizetype>>& files)
{
    // The URLs keep the order of `files`, so urls[i] is the file of entry i; a size of zero gives
    // an empty file.
    QList<QUrl> urls;
    for (const auto& [name, size] : files) {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'z'));
        urls << QUrl::fromLocalFile(out.fileName());
    }
    return urls;
}

void dragOver(zd::DropBox* box, QMimeData& data)
{
    // Only a drag-enter is sent, at the box's centre, offering a copy; with no leave or drop after
    // it, the box stays in its hovering state for the picture.
    QDragEnterEvent enter(box->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
}

void drop(zd::DropBox* box, const QList<QUrl>& urls)
{
    // Each event holds only a pointer to the mime data, so it must outlive both events; this local
    // covers the enter and the drop.
    QMimeData data;
    data.setUrls(urls);
    // The enter comes first so the box has seen the drag before the drop arrives.
    dragOver(box, data);
    QDropEvent dropped(box->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &dropped);
}

void typeCommands(zd::ContentView& window, const QStringList& commands)
{
    auto* input = window.findChild<zd::ConsoleView*>()->input();
    for (const QString& command : commands) {
        // Each command is typed key by key, then Return submits it, in the list's order.
        QTest::keyClicks(input, command);
        QTest::keyClick(input, Qt::Key_Return);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SnapSession session(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the Transfer or Console section of ZireDozever in a scripted state."));
    parser.addOptions({
        {QStringLiteral("scene"),
         QStringLiteral("transfer-empty, transfer-hover, transfer-uploading, transfer-pace, transfer-failed, "
                        "transfer-pucks-<count>, transfer-hostile-name, console, console-long, "
                        "panel-updates-answered, panel-account-edited, gate-ask, gate-waiting, gate-denied, voice-pills, "
                        "startup, lock, vault, or one of the Live section's: live-t0, live-mid, live-settled, "
                        "live-telemetry, live-reveal-<seconds>, live-backup-idle, live-backup-40, live-backup-done, "
                        "live-backup-failed"), QStringLiteral("name")},
    });
    addStartupSceneOptions(parser);
    session.parse(parser);
    const QString scene = parser.value(QStringLiteral("scene"));
    // Voice scenes need no window: when voiceScene returns a picture it is saved at once. Startup
    // scenes likewise take their own path, with the options added to the parser above.
    if (const auto picture = voiceScene(scene, session))
        return session.save(*picture);
    if (isStartupScene(scene))
        return snapStartupScene(session, parser);

    zd::BluetoothManager& bt = session.bt();
    // A second of virtual time passes before the window is built, and two more after startupDone,
    // so every scripted step below starts from the same point.
    session.settle(1.0);

    zd::ContentView window(bt, session.clock);
    window.resize(session.size());
    window.show();
    window.shell().startupDone();
    session.settle(2.0);

    // One temporary folder holds every file a transfer scene creates; it lives until main returns,
    // after the picture is saved.
    QTemporaryDir dir;
    if (scene == u"console") {
        window.shell().setSection(zd::ZuveSection::Console);
        typeCommands(window, {QStringLiteral("help"), QStringLiteral("status"), QStringLiteral("whoami"),
                              QStringLiteral("say   Hello   from the desk"), QStringLiteral("Reboot now")});
        session.settle(0.5);
    } else if (scene == u"console-long") {
        // A 300-character token and a 10,000-character paste, then lines typed after them.
        window.shell().setSection(zd::ZuveSection::Console);
        auto* input = window.findChild<zd::ConsoleView*>()->input();
        QString token;
        // Builds a 10,000-character hex token whose index mixes i*7 with i/16 so the digits do not
        // repeat every sixteen. For example, i = 17 gives (119 + 1) % 16 = 8, the digit '8'.
        for (int i = 0; i < 10000; ++i)
            token += QStringLiteral("0123456789abcdef")[(i * 7 + i / 16) % 16];
        // The first 300 characters go in as a typed say command. The full token is then inserted
        // in one call, like a paste, rather than key by key.
        typeCommands(window, {QStringLiteral("say ") + token.left(300)});
        input->insert(token);
        QTest::keyClick(input, Qt::Key_Return);
        typeCommands(window, {QStringLiteral("say every later line keeps its words inside the tile, wrapped between words as "
                                             "a sentence should be, from its first word to its very last word"),
                              QStringLiteral("help")});
        session.settle(0.5);
    } else if (scene.startsWith(u"transfer-")) {
        // More pucks nearby (transfer-pucks-50), or one whose name is hostile, connected.
        if (scene.startsWith(u"transfer-pucks-"))
            for (int i = 3; i <= scene.mid(15).toInt(); ++i)
                session.world().addPuck(QStringLiteral("Zuve Puck %1").arg(i, 2, 10, QLatin1Char('0')), -62 - i);
        // The name holds a newline, a terminal colour escape, a right-to-left override and 10,000
        // W's. It is built for every transfer scene but added only for transfer-hostile-name, and
        // it is compared in full below.
        const QString hostile = QStringLiteral("Zuve Puck\nEvil \x1b[31m") + QChar(char16_t(0x202E)) + QStringLiteral("txt.exe")
                                + QString(10000, u'W');
        if (scene == u"transfer-hostile-name")
            session.world().addPuck(hostile, -40);
        window.shell().setSection(zd::ZuveSection::Transfer);
        session.settle(1.2); // the new scan lists the pucks again
        if (scene == u"transfer-hostile-name") {
            // The puck is found by comparing its whole name, since nothing else here identifies
            // it.
            for (const zd::ZuveDevice& device : bt.devices())
                if (device.name == hostile)
                    bt.select(device);
            bt.connectSelected();
            session.settleUntil([&] { return bt.state().is(zd::LinkState::Kind::Connected); });
            session.settle(0.5);
        }
        if (scene.startsWith(u"transfer-pucks-")) { // the last one chosen, scrolled into view
            // The loop near the top of this branch added pucks numbered from 03 up to the count,
            // each with second argument -62 - i. transfer-pucks-5 adds 03, 04 and 05 at -65, -66
            // and -67, and a count below 3 adds none. The device listed last is then selected.
            bt.select(bt.devices().last());
            session.settle(0.3);
        }
        zd::DropBox* box = window.findChild<zd::TransferView*>()->dropBox();
        // Declared at this level, not inside the hover branch, so it outlives the branch and lasts
        // until main returns.
        QMimeData hovering;
        if (scene == u"transfer-hover") {
            hovering.setUrls(makeFiles(dir, {{QStringLiteral("flight-log.csv"), 4000}}));
            dragOver(box, hovering);
        } else if (scene == u"transfer-uploading" || scene == u"transfer-pace") {
            drop(box, makeFiles(dir, {{QStringLiteral("mission-brief.pdf"), 36000},
                                      {QStringLiteral("zuve_voice_sample_recorded_at_the_desk_2026-11-30.wav"), 54000},
                                      {QStringLiteral("notes.md"), 1400},
                                      {QStringLiteral("empty.txt"), 0},
                                      {QStringLiteral("telemetry-export-week-48.json"), 22000}}));
            bt.uploadToSelected();
            // Settles until the overall progress reaches 45%, so the upload is caught part-way.
            session.settleUntil([&] { return bt.overallProgress() >= 0.45; });
            if (scene == u"transfer-pace") // the file being sent has had a second and more
                session.settle(1.5);
        } else if (scene == u"transfer-failed") {
            const QList<QUrl> urls = makeFiles(dir, {{QStringLiteral("first-try.bin"), 900},
                                                     {QStringLiteral("report.pdf"), 3000},
                                                     {QStringLiteral("vanished.txt"), 200},
                                                     {QStringLiteral("photo.jpg"), 5000}});
            drop(box, urls);
            // The third file is deleted after the drop but before the upload starts, so it is gone
            // when the upload reaches it.
            QFile::remove(urls[2].toLocalFile());
            session.pearl().puck->faults.acksToDrop = 1; // the first BEGIN goes unanswered
            bt.uploadToSelected();
            // Waits until sending stops, then settles one more second before the grab.
            session.settleUntil([&] { return !bt.isSending(); });
            session.settle(1.0);
        }
    } else if (!showPanelScene(scene, window, session) && !playLiveScene(session, window, scene)) {
        std::fprintf(stderr, "zd-snap-scene: unknown scene \"%s\"\n", qPrintable(scene));
        return 2;
    }
    // Whichever branch ran, the whole window is grabbed into the saved image.
    return session.save(window.grab().toImage());
}
