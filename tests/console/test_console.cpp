// The console: what each typed line adds to the transcript, the 200-line cap, and the view that
// runs a line on Return, colours it by kind and keeps the newest line in view.
#include "Painted.h"
#include "WindowFixture.h"

#include "console/Console.h"
#include "console/ConsoleView.h"
#include "console/TranscriptLine.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "kit/FrameClock.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zd;

namespace {
// The transcript's only line before anything is typed, as a "kind|text" entry; each table row
// below lists what follows it, unless that row begins with the "<cleared>" marker.
const QString Initial = QStringLiteral("sys|ZUVE CONNECT // console ready. type `help`.");

// The transcript as "kind|text" entries, so a table can spell out whole transcripts.
QStringList transcript(const Console& console)
{
    QStringList out;
    // Kind and text joined by a bar, in the order console.lines() gives them, so the echo of
    // "help" reads "in|> help".
    for (const ConsoleLine& line : console.lines())
        out << line.kind + u'|' + line.text;
    return out;
}

// The console's view alone, its input found by its accessible name.
struct ConsoleScreen {
    LinkFixture link;
    // Members are destroyed in reverse order, so the view goes first, then the frame clock, and
    // only then the link fixture whose clock and manager they were made from.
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
        // Stays null when the view has no line edit with the accessible name "Command";
        // viewRunsALineOnReturn checks it before use.
        input = a11y::find<QLineEdit>(view.get(), QStringLiteral("Command"));
    }
    void type(const QString& line)
    {
        // Types the characters one at a time, then Return runs the line; the view empties the
        // field afterwards, as the view tests check.
        QTest::keyClicks(input, line);
        QTest::keyClick(input, Qt::Key_Return);
    }
};

// A token of capitals and digits: no descenders or ascenders, so each painted row of it is a
// band of ink of its own.
QString token(int length)
{
    // 16 symbols; index (i*7 + i/16) % 16 visits all 16 in the first 16 characters and shifts by
    // one each further 16, e.g. i=0 gives 'A', i=1 gives '1', i=2 gives '8', i=16 gives 'B'.
    static const QString alphabet = QStringLiteral("ABCDEF0123456789");
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet[(i * 7 + i / 16) % alphabet.size()];
    return out;
}

// How many pixels of `image` differ from black.
int inkPixels(const QImage& image)
{
    // Only pixels more than 60 from black count; the comparison's bool adds 0 or 1.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += painted::inkDistance(image.pixel(x, y), qRgb(0, 0, 0)) > 60;
    return count;
}

QStringList typed(LinkFixture& link, const QStringList& inputs)
{
    // A fresh Console for every call, so rows never see each other's lines; each input runs
    // against the fixture's manager.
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
    void pageKeysInTheCommandLineScrollTheRecord();
    void aWordWiderThanTheLineBreaksAnywhere_data();
    void aWordWiderThanTheLineBreaksAnywhere();
    void aLineShowsEachChangeOfWhatItShows();
    void choosingTheSectionAgainStartsAFreshConsole();
};

void ConsoleTest::commandsAnswer_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("lines"); // after the initial line

    // Blank input of any kind adds nothing, not even an echo.
    QTest::newRow("spaces only") << QStringList{"   ", "\t \t", ""} << QStringList{};
    QTest::newRow("help") << QStringList{"help"}
                          << QStringList{"in|> help", "out|commands: status · scan · whoami · say <text> · clear"};
    QTest::newRow("mixed case, padded") << QStringList{"  HeLp\t"}
                                        << QStringList{"in|> HeLp", "out|commands: status · scan · whoami · say <text> · clear"};
    // Trimming also drops the no-break space and the em space, and the command still matches.
    QTest::newRow("no-break space trimmed") << QStringList{QStringLiteral("\u00A0whoami\u2003")}
                                            << QStringList{"in|> whoami", "zuve|Zuve — Chief Artificial Intelligence. I run ops; the human signs."};
    QTest::newRow("scan only prints") << QStringList{"SCAN"} << QStringList{"in|> SCAN", "out|scanning BLE… (demo) found: onyx-7f3a"};
    // The echo keeps the inner runs and drops only the outer space; the answer collapses the runs
    // of spaces into one but keeps the tab.
    QTest::newRow("say joins words, keeps case") << QStringList{"Say   Hello    Big\tWorld "}
                                                 << QStringList{"in|> Say   Hello    Big\tWorld", "zuve|Zuve: Hello Big\tWorld"};
    QTest::newRow("say alone") << QStringList{"say"} << QStringList{"in|> say", "zuve|Zuve: "};
    // The error names only the first word, lower-cased, and leaves the arguments out.
    QTest::newRow("unknown word, arguments not shown") << QStringList{"Reboot NOW please"}
                                                       << QStringList{"in|> Reboot NOW please", "err|unknown: reboot — try `help`"};
    // The newline survives trimming, so the word is "help\n", which matches no command and shows
    // up in both echo and error.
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
    // The marker stands for a clear that removed the initial line too: the expected list starts
    // empty and the marker is dropped, so "clear then a command" expects just the echo and answer
    // of "say hi".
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
    // "start" skips the clock tick, so the status is read before the adapter has reported
    // anything.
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
    // The puck is added before start() so that a scan can find it and "selected" can pick the
    // first device.
    auto& pearl = link.world.addPuck(QStringLiteral("Pearl"), -50);
    link.start();
    // One tick of the fixture's clock lets the adapter report; every state but "start" gets it.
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
    // The link state is compared before and after the command, so reading the status must not move
    // it.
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
    // 250 commands would make 501 lines; only Console::MaxLines remain, and the initial line is
    // the first to go.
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
    // Equal ids collapse in the set, so matching sizes mean no two lines share an id even when
    // their kind and text are equal.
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
    // An unknown kind gets the same colour as "out".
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

    // A blank line leaves only the initial label, yet still empties the field.
    screen.type(QStringLiteral("   "));
    QCOMPARE(view.lineLabels().size(), 1);
    QVERIFY(input->text().isEmpty());

    // Markup typed by the user is shown as it is: the echo label uses plain text, and the error
    // quotes only the first word.
    screen.type(QStringLiteral("frobnicate <b>x</b>"));
    QVERIFY(input->text().isEmpty());
    const QList<QLabel*> labels = view.lineLabels();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels[1]->text(), QStringLiteral("> frobnicate <b>x</b>"));
    QCOMPARE(labels[1]->textFormat(), Qt::PlainText);
    QCOMPARE(labels[2]->text(), QStringLiteral("unknown: frobnicate — try `help`"));
    // The error label is painted in the danger colour and the initial sys line in cyan.
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(labels[2])), Zuve::danger()));
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(labels[0])), Zuve::cyan()));

    screen.type(QStringLiteral("clear"));
    QVERIFY(view.lineLabels().isEmpty());
    // After clear, whoami adds just its echo and answer, the answer painted in ember.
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
        // Checked after every single line, not only at the end.
        QCOMPARE(bar->value(), bar->maximum());
    }
    QVERIFY(bar->maximum() > 0);
    // 120 commands make 241 lines; the view holds the same cap as the console.
    QCOMPARE(view.lineLabels().size(), int(Console::MaxLines));
    QLabel* newest = view.lineLabels().last();
    QCOMPARE(newest->text(), QStringLiteral("Zuve: line 120"));
    // The label's rectangle in viewport coordinates; it must lie wholly inside the viewport.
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
    // The message prints the gap in pixels when it is under 8.
    QVERIFY2(transcriptTop - headerBottom >= 8, qPrintable(QString::number(transcriptTop - headerBottom)));
}

// The record takes no focus of its own: Page Up and Page Down typed in the command line scroll it,
// the focus staying where typing goes.
void ConsoleTest::pageKeysInTheCommandLineScrollTheRecord()
{
    ConsoleScreen screen({700, 400});
    // The window is made active so that the focus widget can be read back after the page keys.
    QApplication::setActiveWindow(screen.view.get());
    screen.input->setFocus();
    QScrollBar* bar = screen.view->transcript()->verticalScrollBar();
    for (int i = 1; i <= 40; ++i)
        screen.type(QStringLiteral("say line %1").arg(i));
    QCoreApplication::processEvents();
    // More than two page steps of range, so neither Page Up press is stopped at the top and each
    // moves by a full step.
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    // The transcript takes no focus, so the keys can only reach it through the command line.
    QCOMPARE(screen.view->transcript()->focusPolicy(), Qt::NoFocus);

    QTest::keyClick(screen.input, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QTest::keyClick(screen.input, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - 2 * bar->pageStep());
    QCOMPARE(QApplication::focusWidget(), screen.input);

    QTest::keyClick(screen.input, Qt::Key_PageDown);
    QTest::keyClick(screen.input, Qt::Key_PageDown);
    // Two Page Down presses bring the bar back to its maximum.
    QCOMPARE(bar->value(), bar->maximum());
}

void ConsoleTest::aWordWiderThanTheLineBreaksAnywhere_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QSize>("size");
    QTest::newRow("300-character token, wide") << 300 << QSize(1000, 700);
    QTest::newRow("300-character token, narrow") << 300 << QSize(700, 500);
    // 10,000 characters checks that a long paste reaches the field whole.
    QTest::newRow("10,000-character paste, wide") << 10000 << QSize(1000, 700);
    QTest::newRow("10,000-character paste, narrow") << 10000 << QSize(700, 500);
}

// A word wider than the tile is broken into rows inside it, and the lines typed after it are laid
// out in the tile's width: what the transcript shows of a later sentence is all of it.
void ConsoleTest::aWordWiderThanTheLineBreaksAnywhere()
{
    QFETCH(int, length);
    QFETCH(QSize, size);
    ConsoleScreen screen(size);
    const QString pasted = token(length);
    QGuiApplication::clipboard()->setText(pasted);
    // The token goes in through the clipboard and Ctrl+V, as a paste does, and must arrive
    // unchanged.
    QTest::keyClick(screen.input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(screen.input->text(), pasted);
    QTest::keyClick(screen.input, Qt::Key_Return);
    const QString sentence = QStringLiteral("the link is quiet now and every later line keeps its words inside the tile, "
                                            "wrapped between words as a sentence should be, from its first word until the very last word");
    screen.type(QStringLiteral("say ") + sentence);
    QCoreApplication::processEvents();

    QWidget* viewport = screen.view->transcript()->viewport();
    const QList<QLabel*> labels = screen.view->lineLabels();
    // Initial line, the token's echo, its unknown-command error, then the sentence's echo and
    // answer.
    QCOMPARE(labels.size(), 5);
    QCOMPARE(labels[1]->text(), QStringLiteral("> ") + pasted);
    for (QLabel* label : labels) {
        const QRect inViewport(label->mapTo(viewport, QPoint(0, 0)), label->size());
        QVERIFY2(inViewport.left() >= 0 && inViewport.right() < viewport->width(),
                 qPrintable(QStringLiteral("%1 wide at %2 in %3").arg(inViewport.width()).arg(inViewport.left()).arg(viewport->width())));
    }

    // The token's echo is painted as many rows as it takes at this width, not cut after the first.
    QLabel* echo = labels[1];
    const double advance = QFontMetricsF(echo->font()).horizontalAdvance(echo->text());
    // Expected rows are the text's advance over the label width, rounded up: an advance of 2500 px
    // in a 600 px label gives 5; the painted bands may be one more.
    const int rows = int(std::ceil(advance / echo->width()));
    const int bands = painted::inkBands(painted::pixelsOf(echo));
    QVERIFY2(bands >= rows && bands <= rows + 1, qPrintable(QStringLiteral("%1 bands for %2 rows").arg(bands).arg(rows)));

    // The later sentence, scrolled into view as the newest line: what the viewport shows of it is
    // everything it paints, wrapped into rows as a word-wrapping label of its width wraps it.
    QLabel* last = labels.last();
    QCOMPARE(last->text(), QStringLiteral("Zuve: ") + sentence);
    // Clipped to the viewport; if the size is unchanged, the whole label is visible.
    const QRect shown = QRect(last->mapTo(viewport, QPoint(0, 0)), last->size()) & viewport->rect();
    QCOMPARE(shown.size(), last->size());
    const QImage whole = painted::pixelsOf(last);
    // The viewport's pixels cut to the label's place; equal ink counts mean nothing of the
    // sentence is lost there.
    const QImage inTile = painted::pixelsOf(viewport).copy(shown);
    QVERIFY(inkPixels(whole) > 500);
    QCOMPARE(inkPixels(inTile), inkPixels(whole));
    // A word-wrapping label with the same text, font, colour and width sets how many rows the
    // sentence should take.
    QLabel reference(last->text());
    reference.setFont(last->font());
    setTextColour(&reference, Qt::white);
    reference.setWordWrap(true);
    reference.setFixedWidth(last->width());
    reference.setFixedHeight(reference.heightForWidth(last->width()));
    QCOMPARE(painted::inkBands(inTile), painted::inkBands(painted::pixelsOf(&reference)));
    // At least two bands, so the sentence really wraps.
    QVERIFY(painted::inkBands(inTile) >= 2);
}

// A line keeps its drawn text while the background moves behind it, and draws it again when its
// text, colour or width changes.
void ConsoleTest::aLineShowsEachChangeOfWhatItShows()
{
    TranscriptLine line;
    line.setFont(monoFont(12.5));
    setTextColour(&line, Qt::white);
    const auto showAt = [&line](int width) {
        // Sized to the height its text needs at that width, then painted.
        line.resize(width, line.heightForWidth(width));
        return painted::pixelsOf(&line);
    };
    line.setText(QStringLiteral("OK"));
    const int shortInk = inkPixels(showAt(400));
    QVERIFY(shortInk > 0);
    // A second paint at the same width and text gives the same ink.
    QCOMPARE(inkPixels(showAt(400)), shortInk);

    line.setText(QStringLiteral("OK OK OK OK OK OK"));
    const QImage longer = showAt(400);
    // Six "OK"s paint more than four times the ink of one, and still fit one row at 400 px.
    QVERIFY(inkPixels(longer) > 4 * shortInk);
    QCOMPARE(painted::inkBands(longer), 1);

    setTextColour(&line, Zuve::danger());
    // The colour change shows at once.
    QVERIFY(painted::close(painted::strongestInk(showAt(400)), Zuve::danger()));

    // At 60 px the words wrap onto at least three rows.
    QVERIFY(painted::inkBands(showAt(60)) >= 3);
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
    // Initial line, the echo of help and its answer.
    QCOMPARE(window.findChild<ConsoleView*>()->lineLabels().size(), 3);

    ui.open(QStringLiteral("Updates"));
    // Leaving the section removes its console view from the window.
    QVERIFY(!window.findChild<ConsoleView*>());
    ui.open(QStringLiteral("Console"));
    auto* again = window.findChild<ConsoleView*>();
    QVERIFY(again);
    // The reopened console holds only the initial line, not the help exchange typed before.
    QCOMPARE(transcript(again->console()), QStringList{Initial});
    QCOMPARE(again->lineLabels().size(), 1);
}

QTEST_MAIN(ConsoleTest)
#include "test_console.moc"
