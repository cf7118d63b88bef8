#pragma once

#include "core/VirtualClock.h"
#include "kit/FrameClock.h"
#include "link/BluetoothManager.h"
#include "sim/SimWorld.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QSize>

#include <memory>

// What both snapshot programs start with: an offscreen application in the window's look, virtual
// time with a frame clock on it, and a link over two simulated pucks nearby. Time moves only when
// the program says so, so a picture is the same on every run.
class SnapSession {
    // First, so that it is made before and destroyed after every object of the session.
    std::unique_ptr<QApplication> m_app;

public:
    SnapSession(int& argc, char** argv);

    QApplication& app() { return *m_app; }
    zd::VirtualClock clock;
    zd::FrameClock frames{clock};

    // Adds the options both programs take (--size, --out) to `parser` and reads the command line.
    void parse(QCommandLineParser& parser);
    QSize size() const { return m_size; }

    // The link over Pearl (-52 dBm) and Onyx (-61 dBm), made on first use.
    zd::sim::SimWorld& world();
    zd::sim::SimDevice& pearl();
    zd::BluetoothManager& bt();

    // Lets `seconds` of display time pass in small steps, one display frame and one turn of the
    // event loop each, so that fades, layouts and time-driven widgets see time pass as on screen.
    void settle(double seconds);
    // Advances in small steps until `done` holds or `limit` seconds have passed.
    template <typename Condition>
    void settleUntil(Condition done, double limit = 120)
    {
        for (double waited = 0; waited < limit && !done(); waited += 0.02)
            step(0.02);
    }

    // Writes `picture` to the --out file and names it on standard output; the exit status.
    int save(const QImage& picture) const;

private:
    void step(double seconds);

    QSize m_size;
    QString m_out;
    std::unique_ptr<zd::sim::SimWorld> m_world;
    zd::sim::SimDevice* m_pearl = nullptr;
    std::unique_ptr<zd::BluetoothManager> m_bt;
};
