#pragma once

#include "SoakFiles.h"
#include "SoakRandom.h"

#include "core/VirtualClock.h"
#include "link/BluetoothManager.h"
#include "sim/SimWorld.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace zd::soak {

// The step by which a session lets time pass once it is at rest.
inline constexpr double REST_STEP_SECONDS = 0.25;

// A broken promise of the link: which one, and what was seen.
struct Violation {
    QString invariant;
    QString detail;
};

// Thrown by a failed check; the session ends there and reports it.
struct ViolationFound {
    Violation violation;
};

struct SessionOptions {
    quint64 seed = 1;
    // When set, only these events act (the others are drawn and left out): a minimised replay.
    std::optional<QSet<int>> onlyEvents;
    QString folder; // where the session's files live
    // Promises not checked in this run, to look past a known break at what lies behind it.
    QSet<QString> waived;
};

struct SessionResult {
    quint64 seed = 0;
    std::optional<Violation> violation;
    QStringList steps;         // every event that acted, with its number and the virtual time
    QList<int> actedEvents;    // the numbers of those events
    QStringList recentLog;     // the last lines of the link's event log
};

SessionResult runSession(const SessionOptions& options);

// One session: a neighbourhood of one to three pucks, the link over it on a virtual clock, files
// on disk, and random user actions and faults between and during the steps of the flows. Every
// step ends with the link's promises checked; so does the quiet that follows.
class SoakSession {
public:
    explicit SoakSession(SessionOptions options);
    ~SoakSession();

    SessionResult run();

private:
    // Driving (SoakSession.cpp).
    void setUp();
    void startManager();
    void destroyManager();
    void advance(double seconds);
    void step(int number);
    void restAndProbe();
    void tearDown();
    void note(int number, const QString& what);
    double elapsed() const;

    // Events (SoakEvents.cpp). Each tells whether it acted.
    bool act(int number, const StepDraw& draw);
    bool enqueueFiles(const StepDraw& draw);
    bool pickPuck(const StepDraw& draw, bool andConnect);
    bool dropLink(const StepDraw& draw);
    bool strayAck(const StepDraw& draw);
    bool unsolicitedAck(const StepDraw& draw);
    bool ackFault(const StepDraw& draw);
    bool writeFault(const StepDraw& draw);
    bool connectionFault(const StepDraw& draw);
    bool fileOnDisk(const StepDraw& draw);
    bool queueChange(const StepDraw& draw);
    bool adapter(const StepDraw& draw);
    void fireArmedDrops();
    void enqueueAndWait(const QList<QUrl>& urls);

    // What the session looks at.
    std::optional<ZuveDevice> linkDevice() const; // the puck the published state is about, while linking
    sim::SimDevice* simDevice(const PeripheralId& id) const;
    sim::SimDevice* targetPuck(const StepDraw& draw) const;
    QList<sim::SimDevice*> linkedPucks() const;
    QStringList pucksHoldingALink() const;
    static bool isLinked(const sim::SimDevice& device) { return device.connected; }

    // Promises (SoakChecks.cpp).
    void check();
    void checkAtRest();
    void checkReceivedFiles();
    void checkDoneFilesAccepted();
    void checkForeignReportChangedNothing(const LinkState& before, const QList<QueuedFile>& queueBefore,
                                          const QString& what);
    // Ends the session with a broken promise, unless the run waives that promise.
    void fail(const QString& invariant, const QString& detail);
    QString describeQueue() const;
    QString publishedSnapshot(bool withSelection) const;
    bool acceptedByAPuck(const QString& id) const;
    void checkQuiet(const QString& when);

    SessionOptions m_options;
    SoakRandom m_random;
    SessionResult m_result;
    int m_events = 0;      // events drawn so far
    int m_eventNumber = 0; // the event acting now

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<sim::SimWorld> m_world;
    std::unique_ptr<BluetoothManager> m_bt;
    QList<sim::SimDevice*> m_pucks;
    std::unique_ptr<SoakFiles> m_files;

    // What each queued file held when it was queued, by queue id: the bytes a puck must receive.
    QHash<QString, QByteArray> m_queuedContents;
    QSet<std::pair<int, int>> m_checkedReceptions; // (puck, received file) pairs already compared
    QHash<QString, QString> m_reportedDone;         // queue id → name of every file ever shown done
    std::optional<QUuid> m_userChoice;             // the puck the user picked last, while this manager lives
    bool m_writesSwallowed = false;                // some write report was never sent
    // A puck was made to send an answer nobody asked for (doubled, unasked, or so late that its
    // request was given up). Answers carry no
    // request and are taken in the order they come, so such an answer may complete the wrong
    // request: a file may then read done that the puck rejected. That is a limit of the puck's
    // protocol, not a fault of the link, so such sessions do not hold the link to done-not-accepted.
    bool m_answersOutOfStep = false;
    std::deque<QString> m_log;                     // the link's recent log lines

    // Drops waiting for a stage of the flow.
    enum class DropWhen { Never, Connected, BeginWaits, EndWaits };
    DropWhen m_armedDrop = DropWhen::Never;
};

} // namespace zd::soak
