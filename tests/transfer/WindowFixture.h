#pragma once

#include "A11y.h"
#include "LinkFixture.h"

#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "kit/FrameClock.h"
#include "transfer/DropBox.h"
#include "transfer/TransferView.h"

#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// The whole window over two simulated pucks, past the start-up screen; sections are chosen from
// the sidebar as a user would, and files to drop are made in a temporary folder.
struct WindowFixture : LinkFixture {
    QTemporaryDir dir;
    zd::sim::SimDevice* pearl = nullptr;
    zd::sim::SimDevice* onyx = nullptr;
    std::unique_ptr<zd::FrameClock> frames;
    std::unique_ptr<zd::ContentView> window;

    WindowFixture()
    {
        pearl = &world.addPuck(QStringLiteral("Zuve Puck Pearl"), -50);
        onyx = &world.addPuck(QStringLiteral("Zuve Puck Onyx"), -65);
        open({1280, 800}, true);
    }
    // The window at `size` over pucks of these names and signals, in that order, instead of the
    // two above; on the start-up screen unless `pastStartup`.
    WindowFixture(const QList<std::pair<QString, int>>& pucks, QSize size, bool pastStartup = true)
    {
        for (const auto& [name, rssi] : pucks)
            world.addPuck(name, rssi);
        open(size, pastStartup);
    }
    void finishStartup()
    {
        window->shell().startupDone();
        clock.advance(1.7);
    }
    void open(QSize size, bool pastStartup)
    {
        start();
        clock.advance(1);
        frames = std::make_unique<zd::FrameClock>(clock);
        window = std::make_unique<zd::ContentView>(*bt, clock);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (pastStartup)
            finishStartup();
    }
    ~WindowFixture()
    {
        window.reset();
        frames.reset();
    }

    // Presses the control named `name`, found through the accessible tree.
    bool press(const QString& name)
    {
        QWidget* control = a11y::find<QWidget>(window.get(), name);
        if (!control || !control->isEnabled())
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
        return true;
    }
    zd::TransferView* view() const { return window->findChild<zd::TransferView*>(); }
    void open(const QString& section) { press(section); }
    void openTransfer() { open(QStringLiteral("Transfer")); }

    QUrl file(const QString& name, qsizetype size)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'z'));
        return QUrl::fromLocalFile(out.fileName());
    }

    // A drag of `data` entering the drop box and, when `drop`, dropped there; tells whether the box
    // took the drag. A file manager offers to move, copy or link; the action taken is kept.
    Qt::DropAction taken = Qt::IgnoreAction;
    bool drag(QMimeData& data, bool drop = true)
    {
        constexpr Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
        zd::DropBox* box = view()->dropBox();
        const QPoint at = box->rect().center();
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at + QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        taken = move.dropAction();
        if (drop) {
            QDropEvent dropped(at + QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &dropped);
            taken = dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
        }
        return true;
    }
    // Drops `urls` and returns while they are being hashed.
    bool dropFilesHashing(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        return drag(data);
    }
    // Drops `urls` and waits until they have joined the queue with their digests.
    bool dropFiles(const QList<QUrl>& urls) { return dropFilesHashing(urls) && waitForDigests(); }
    void leave()
    {
        QDragLeaveEvent left;
        QApplication::sendEvent(view()->dropBox(), &left);
    }
};
