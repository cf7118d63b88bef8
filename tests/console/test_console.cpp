// The console: what each typed line adds to the transcript, the 200-line cap, and the view that
// runs a line on Return, colours it by kind and keeps the newest line in view.
#include "Painted.h"
#include "WindowFixture.h"

#include "console/Console.h"
#include "console/ConsoleView.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "kit/FrameClock.h"
#include "kit/ZuveTheme.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zd;

namespace {
const QString Initial = QStringLiteral("sys|ZUVE CONNECT // console ready. type `help`.");

// The transcript as "kind|text" entries, so a table can spell out whole transcripts.
QStringList transcript(const Console& console)
{
    QStringList out;
    for (const ConsoleLine& line : console.lines())
        out << line.kind + u'|' + line.text;
    return out;
}

// The console's view alone, its input found by its accessible name.
struct ConsoleScreen {
    LinkFixture link;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<ConsoleView> view;
    QLineEdit* input = nullptr;

    explicit ConsoleScreen(QSize size)
    {
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        view = std::make_unique<ConsoleView>(*link.bt);
        view->resize(size);
        view->show();
        input = a11y::find<QLineEdit>(view.get(), QStringLiteral("Command"));
    }
    void type(const QString& line)
    {
        QTest::keyClicks(input, line);
        QTest::keyClick(input, Qt::Key_Return);
    }
};

QStringList typed(LinkFixture& link, const QStringList& inputs)
{
    Console console;
    for (const QString& input : inputs)
        console.run(input, *link.bt);
    return transcript(console);
}
} // namespace

class ConsoleTest : public QObject {
    Q_OBJECT

private slots:
    void commandsAnswer_data();
    void commandsAnswer();
    void statusReadsOnlyWhetherTheLinkIsConnected_data();
    void statusReadsOnlyWhetherTheLinkIsConnected();
    void transcriptKeepsTheNewest200Lines();
    void linesHaveTheirOwnIdentity();
    void colourOfEachKind_data();
    void colourOfEachKind();
    void viewRunsALineOnReturn();
    void viewKeepsTheNewestLineInView();
    void choosingTheSectionAgainStartsAFreshConsole();
};

void ConsoleTest::commandsAnswer_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("lines"); // after the initial line

    QTest::newRow("spaces only") << QStringList{"   ", "\t \t", ""} << QStringList{};
    QTest::newRow("help") << QStringList{"help"}
                          << QStringList{"in|> help", "out|commands: status · scan · whoami · say <text> · clear"};
    QTest::newRow("mixed case, padded") << QStringList{"  HeLp\t"}
                                        << QStringList{"in|> HeLp", "out|commands: status · scan · whoami · say <text> · clear"};
    QTest::newRow("no-break space trimmed") << QStringList{QStringLiteral("\u00A0whoami\u2003")}
                                            << QStringList{"in|> whoami", "zuve|Zuve — Chief Artificial Intelligence. I run ops; the human signs."};
    QTest::newRow("scan only prints") << QStringList{"SCAN"} << QStringList{"in|> SCAN", "out|scanning BLE… (demo) found: onyx-7f3a"};
    QTest::newRow("say joins words, keeps case") << QStringList{"Say   Hello    Big\tWorld "}
                                                 << QStringList{"in|> Say   Hello    Big\tWorld", "zuve|Zuve: Hello Big\tWorld"};
    QTest::newRow("say alone") << QStringList{"say"} << QStringList{"in|> say", "zuve|Zuve: "};
    QTest::newRow("unknown word, arguments not shown") << QStringList{"Reboot NOW please"}
                                                       << QStringList{"in|> Reboot NOW please", "err|unknown: reboot — try `help`"};
    QTest::newRow("a line break is not trimmed") << QStringList{"help\n"}
                                                 << QStringList{"in|> help\n", "err|unknown: help\n — try `help`"};
    QTest::newRow("clear leaves nothing") << QStringList{"help", "CLEAR"} << QStringList{QStringLiteral("<cleared>")};
    QTest::newRow("clear then a command") << QStringList{"help", "clear", "say hi"} << QStringList{QStringLiteral("<cleared>"), "in|> say hi", "zuve|Zuve: hi"};
}

void ConsoleTest::commandsAnswer()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, lines);
    LinkFixture link;
    link.start();
    QStringList expected{Initial};
    if (lines.value(0) == u"<cleared>") {
        expected.clear();
        lines.removeFirst();
    }
    QCOMPARE(typed(link, inputs), expected + lines);
}

void ConsoleTest::statusReadsOnlyWhetherTheLinkIsConnected_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("answer");
    QTest::newRow("before the adapter reports") << "start" << "LINK: idle";
    QTest::newRow("scanning") << "scanning" << "LINK: idle";
    QTest::newRow("selected") << "selected" << "LINK: idle";
    QTest::newRow("connected") << "connected" << "LINK: secure · AES-CCM · 0 bytes egress";
    QTest::newRow("disconnected") << "disconnected" << "LINK: idle";
    QTest::newRow("bluetooth off") << "off" << "LINK: idle";
}

void ConsoleTest::statusReadsOnlyWhetherTheLinkIsConnected()
{
    QFETCH(QString, state);
    QFETCH(QString, answer);
    LinkFixture link;
    auto& pearl = link.world.addPuck(QStringLiteral("Pearl"), -50);
    link.start();
    if (state != u"start")
        link.clock.advance(1);
    if (state == u"selected")
        link.bt->select(link.bt->devices().first());
    if (state == u"connected" || state == u"disconnected")
        link.connectTo(pearl);
    if (state == u"disconnected") {
        link.bt->disconnect();
        link.clock.advance(1);
    }
    if (state == u"off") {
        link.world.setAdapterState(AdapterState::PoweredOff);
        link.clock.advance(1);
    }
    const LinkState before = link.bt->state();
    QCOMPARE(typed(link, {"status"}), (QStringList{Initial, "in|> status", "out|" + answer}));
    QVERIFY(link.bt->state() == before); // reading it changes nothing
}

void ConsoleTest::transcriptKeepsTheNewest200Lines()
{
    LinkFixture link;
    link.start();
    Console console;
    for (int i = 1; i <= 250; ++i)
        console.run(QStringLiteral("say %1").arg(i), *link.bt);
    const QStringList lines = transcript(console);
    QCOMPARE(lines.size(), Console::MaxLines);
    QVERIFY(!lines.contains(Initial));
    // 250 commands make 501 lines; the newest 200 are the echoes and answers of commands 151 to 250.
    QCOMPARE(lines.first(), QStringLiteral("in|> say 151"));
    QCOMPARE(lines.last(), QStringLiteral("zuve|Zuve: 250"));
}

void ConsoleTest::linesHaveTheirOwnIdentity()
{
    LinkFixture link;
    link.start();
    Console console;
    console.run(QStringLiteral("say same"), *link.bt);
    console.run(QStringLiteral("say same"), *link.bt);
    QSet<QUuid> ids;
    for (const ConsoleLine& line : console.lines())
        ids.insert(line.id);
    QCOMPARE(ids.size(), console.lines().size());
}

void ConsoleTest::colourOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("in") << "in" << QColor(Qt::white);
    QTest::newRow("out") << "out" << rgb(1, 1, 1, 0.8);
    QTest::newRow("err") << "err" << rgb(1.0, 0.4, 0.4);
    QTest::newRow("sys") << "sys" << rgb(0.42, 0.85, 1.0);
    QTest::newRow("zuve") << "zuve" << rgb(1.0, 0.69, 0.28);
    QTest::newRow("anything else") << "warn" << rgb(1, 1, 1, 0.8);
}

void ConsoleTest::colourOfEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QColor, colour);
    QCOMPARE(ConsoleView::color(kind), colour);
}

void ConsoleTest::viewRunsALineOnReturn()
{
    ConsoleScreen screen({700, 500});
    const ConsoleView& view = *screen.view;
    QLineEdit* input = screen.input;
    QVERIFY(input);
    QCOMPARE(input->placeholderText(), QStringLiteral("type a command…"));

    screen.type(QStringLiteral("   "));
    QCOMPARE(view.lineLabels().size(), 1);
    QVERIFY(input->text().isEmpty());

    screen.type(QStringLiteral("frobnicate <b>x</b>"));
    QVERIFY(input->text().isEmpty());
    const QList<QLabel*> labels = view.lineLabels();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels[1]->text(), QStringLiteral("> frobnicate <b>x</b>"));
    QCOMPARE(labels[1]->textFormat(), Qt::PlainText);
    QCOMPARE(labels[2]->text(), QStringLiteral("unknown: frobnicate — try `help`"));
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(labels[2])), Zuve::danger()));
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(labels[0])), Zuve::cyan()));

    screen.type(QStringLiteral("clear"));
    QVERIFY(view.lineLabels().isEmpty());
    screen.type(QStringLiteral("whoami"));
    QCOMPARE(view.lineLabels().size(), 2);
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(view.lineLabels()[1])), Zuve::ember()));
}

void ConsoleTest::viewKeepsTheNewestLineInView()
{
    ConsoleScreen screen({700, 400});
    const ConsoleView& view = *screen.view;
    QScrollBar* bar = view.transcript()->verticalScrollBar();
    for (int i = 1; i <= 120; ++i) {
        screen.type(QStringLiteral("say line %1").arg(i));
        QCoreApplication::processEvents(); // the transcript lays its new line out
        QCOMPARE(bar->value(), bar->maximum());
    }
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(view.lineLabels().size(), int(Console::MaxLines));
    QLabel* newest = view.lineLabels().last();
    QCOMPARE(newest->text(), QStringLiteral("Zuve: line 120"));
    const QRect inViewport(newest->mapTo(view.transcript()->viewport(), QPoint(0, 0)), newest->size());
    QVERIFY(view.transcript()->viewport()->rect().contains(inViewport));

    // Scrolled, the transcript still keeps clear of the header: a gap between "CONSOLE" and the
    // first visible line's viewport.
    QLabel* title = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->text() == u"CONSOLE")
            title = label;
    QVERIFY(title);
    const int headerBottom = title->mapTo(&view, QPoint(0, title->height())).y();
    const int transcriptTop = view.transcript()->viewport()->mapTo(&view, QPoint(0, 0)).y();
    QVERIFY2(transcriptTop - headerBottom >= 8, qPrintable(QString::number(transcriptTop - headerBottom)));
}

void ConsoleTest::choosingTheSectionAgainStartsAFreshConsole()
{
    WindowFixture ui;
    QWidget& window = *ui.window;
    ui.open(QStringLiteral("Console"));
    auto* input = a11y::find<QLineEdit>(&window, QStringLiteral("Command"));
    QVERIFY(input);
    QTest::keyClicks(input, QStringLiteral("help"));
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(window.findChild<ConsoleView*>()->lineLabels().size(), 3);

    ui.open(QStringLiteral("Updates"));
    QVERIFY(!window.findChild<ConsoleView*>());
    ui.open(QStringLiteral("Console"));
    auto* again = window.findChild<ConsoleView*>();
    QVERIFY(again);
    QCOMPARE(transcript(again->console()), QStringList{Initial});
    QCOMPARE(again->lineLabels().size(), 1);
}

QTEST_MAIN(ConsoleTest)
#include "test_console.moc"
