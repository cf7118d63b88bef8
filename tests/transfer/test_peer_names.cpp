// Names a puck advertises are the peer's to choose: a line break, an escape sequence, a direction
// override or ten thousand characters. Every place of the window that shows one keeps it on one
// line, shows its controls as harmless marks, keeps our own words whole and stays inside itself.
#include "WindowFixture.h"

#include "kit/ClampedText.h"
#include "kit/ElidedLabel.h"
#include "kit/PeerLabel.h"
#include "kit/ZuveButton.h"
#include "live/WorldClocks.h"
#include "shell/HeaderBar.h"
#include "shell/MainLayout.h"
#include "shell/Sidebar.h"
#include "startup/PuckCard.h"
#include "startup/StartupReveal.h"
#include "transfer/PuckList.h"
#include "transfer/PuckRow.h"
#include "transfer/StatusLine.h"
#include "transfer/TransferFooter.h"

using namespace zd;

namespace {
const QChar FSI(char16_t(0x2068));
const QChar PDI(char16_t(0x2069));

// A text as it may be painted: nothing in it breaks a line or turns the text around it, apart from
// at most one isolate of our own around the name.
bool oneLine(const QString& text)
{
    if (text.count(FSI) > 1 || text.count(FSI) != text.count(PDI))
        return false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
            || c == 0x2066 || c == 0x2067 || c == 0x200E || c == 0x200F || c == 0x061C)
            return false;
    }
    return true;
}
// A text as assistive technology reads it: one line, and no isolates.
bool readable(const QString& text)
{
    return oneLine(text) && !text.contains(FSI) && !text.trimmed().isEmpty();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QRect inWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The rows of `image` inside `area` holding the name's near-white ink: their first and last.
std::pair<int, int> whiteInkRows(const QImage& image, const QRect& area)
{
    int first = -1;
    int last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 150 && c.blue() > 150 && std::abs(c.red() - c.blue()) < 40) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    return {first, last};
}

QImage cardPicture(const reveal::DetectedPuck& puck)
{
    PuckCard card;
    card.setPuck(puck);
    card.resize(PuckCard::cardSize());
    return card.grab().toImage();
}
} // namespace

class PeerNamesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPlaceShowsANameOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const QList<std::pair<const char*, QString>> names{
            {"line break", QStringLiteral("Zuve Puck\nEvil")},
            {"log prefix", QStringLiteral("[BT] Zuve Puck")},
            {"ANSI escape", QStringLiteral("Zuve Puck\x1b[31mRed")},
            {"right-to-left override", QStringLiteral("Zuve Puck ") + QChar(char16_t(0x202E)) + QStringLiteral("txt.exe")},
            {"10 kB", QStringLiteral("Zuve Puck") + QString(10000, u'W')},
            {"empty, service only", QString()},
        };
        for (const QSize size : {QSize(1280, 800), QSize(980, 640)})
            for (const auto& [label, name] : names)
                QTest::addRow("%s, %dx%d", label, size.width(), size.height()) << name << size;
    }

    void everyPlaceShowsANameOnOneLine()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        WindowFixture ui({{name, -45}}, size, false);
        QWidget* window = ui.window.get();

        // The start-up screen's card: read on one line, and its name painted on one line as high
        // as an ordinary name's.
        ui.clock.advance(6.6);
        settle();
        auto* reveal = window->findChild<StartupReveal*>();
        QVERIFY(reveal);
        QCOMPARE(reveal->cards().size(), 1);
        const PuckCard* card = reveal->cards()[0];
        QVERIFY2(readable(card->accessibleName()), qPrintable(card->accessibleName()));
        QVERIFY(oneLine(card->puck().name));
        reveal::DetectedPuck ordinary = card->puck();
        ordinary.name = QStringLiteral("Zuve Puck");
        const auto [top, bottom] = whiteInkRows(cardPicture(card->puck()), PuckCard::textArea());
        const auto [ordinaryTop, ordinaryBottom] = whiteInkRows(cardPicture(ordinary), PuckCard::textArea());
        QVERIFY(top >= 0 && ordinaryTop >= 0);
        QVERIFY2(bottom - top <= ordinaryBottom - ordinaryTop + 2,
                 qPrintable(QStringLiteral("%1 rows against %2").arg(bottom - top).arg(ordinaryBottom - ordinaryTop)));

        // Past the start-up screen, on Transfer, connected to that puck.
        ui.finishStartup();
        ui.openTransfer();
        ui.clock.advance(1);
        QCOMPARE(ui.bt->devices().size(), 1);
        ui.bt->select(ui.bt->devices().first());
        ui.bt->connectSelected();
        QVERIFY(ui.advanceUntil([&] { return ui.bt->state().is(LinkState::Kind::Connected); }));
        settle();

        // The header's chip: one line inside the header, and the clocks keep their place before it.
        auto* main = window->findChild<MainLayout*>();
        HeaderBar* header = main->header();
        PeerLabel* chipText = header->chipLabel();
        QVERIFY2(oneLine(chipText->text()), qPrintable(chipText->text().left(80)));
        QVERIFY(readable(header->chip()->accessibleName()));
        // Where the top row is short of room the chip shows its dot alone, the name in its tooltip.
        if (chipText->isVisible()) {
            QCOMPARE(chipText->height(), QFontMetrics(chipText->font()).height());
            QVERIFY(QFontMetricsF(chipText->font()).horizontalAdvance(chipText->text()) <= chipText->width());
            QVERIFY(header->chip()->rect().contains(chipText->geometry()));
        } else {
            QVERIFY(readable(header->chip()->toolTip()));
        }
        QVERIFY(header->rect().contains(header->chip()->geometry()));
        const QRect chip = inWindow(header->chip(), window);
        auto* clocks = window->findChild<WorldClocks*>();
        int clocksShown = 0;
        for (const ClockCell* cell : clocks->cells())
            if (cell->isVisible()) {
                ++clocksShown;
                QVERIFY(inWindow(cell, window).right() < chip.left());
            }
        // However long the name, the chip is no wider than its greatest width, and the clocks keep
        // their room: all five at 1280 wide.
        QVERIFY(chipText->width() <= HeaderBar::MaxLabelWidth);
        if (size.width() >= 1280)
            QCOMPARE(clocksShown, 5);

        // The sidebar's state line.
        ClampedText* summary = main->sidebar()->summaryLabel();
        QVERIFY2(summary->fullText().contains(QStringLiteral("Connected to")), qPrintable(summary->fullText().left(80)));
        QVERIFY2(oneLine(summary->shownText()), qPrintable(summary->shownText().left(80)));
        QVERIFY(readable(summary->accessibleName()));
        QVERIFY(summary->shownLines() <= 2);
        QVERIFY(main->sidebar()->rect().contains(inWindow(summary, main->sidebar())));

        // Transfer's row of the puck: as high as an ordinary one, its name one line within it.
        PuckRow* row = ui.view()->puckList()->rows().first();
        QVERIFY(readable(row->accessibleName()));
        PeerLabel* rowName = row->nameLabel();
        QVERIFY2(oneLine(rowName->text()), qPrintable(rowName->text().left(80)));
        QCOMPARE(rowName->height(), QFontMetrics(rowName->font()).height());
        QVERIFY(QFontMetricsF(rowName->font()).horizontalAdvance(rowName->text()) <= rowName->width());
        QVERIFY(row->rect().contains(rowName->geometry()));
        ZuveDevice plain = row->device();
        plain.name = QStringLiteral("Zuve Puck");
        PuckRow ordinaryRow(plain, true, true, [] {});
        QCOMPARE(row->height(), ordinaryRow.sizeHint().height());

        // Transfer's status line.
        QLabel* status = ui.view()->statusLine()->summary();
        QVERIFY2(oneLine(status->text()), qPrintable(status->text().left(80)));
        QCOMPARE(status->height(), QFontMetrics(status->font()).height());
        QVERIFY(QFontMetricsF(status->font()).horizontalAdvance(status->text()) <= status->width() + 1);
        QVERIFY(ui.view()->statusLine()->rect().contains(status->geometry()));

        // The upload button: "UPLOAD TO " whole, the name after it on the same line, all inside.
        ZuveButton* upload = ui.view()->footer()->uploadButton();
        QVERIFY2(upload->text().startsWith(QStringLiteral("UPLOAD TO ")), qPrintable(upload->text().left(80)));
        QVERIFY(upload->text().size() > QStringLiteral("UPLOAD TO ").size());
        QVERIFY(oneLine(upload->text()));
        QVERIFY(upload->accessibleName().startsWith(QStringLiteral("UPLOAD TO ")));
        QVERIFY(readable(upload->accessibleName()));
        QVERIFY(upload->sizeHint().width() <= upload->width());
        QVERIFY(window->rect().contains(inWindow(upload, window)));
        QVERIFY(window->rect().contains(inWindow(ui.view(), window)));
    }
};

QTEST_MAIN(PeerNamesTest)
#include "test_peer_names.moc"
