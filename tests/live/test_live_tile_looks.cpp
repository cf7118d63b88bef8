// What the mind tile and the backup tile paint, read from their pixels: the mind tile grows about
// its centre with its energy; the backup tile's buttons are in the tile's green (also while a
// backup under way keeps the button from a press), greyed only without a puck, and a failure
// without a puck says how to try again.
#include "FrameBytes.h"
#include "Painted.h"

#include "core/VirtualClock.h"
#include "kit/FrameClock.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"
#include "link/BackupChannel.h"
#include "link/BackupSpool.h"
#include "live/BackupTile.h"
#include "live/LivePalette.h"
#include "live/MindTile.h"
#include "live/TileGlow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zd;

namespace {

QColor over(const QColor& colour)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a), float(colour.greenF() * a), float(colour.blueF() * a));
}

// The first and last columns of `row` that carry any ink over the black background.
std::pair<int, int> inkedColumns(const QImage& image, int row)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, row);
        if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 12) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// The leftmost column in `area` holding a pixel as bright as text (the border and the fill are
// far fainter).
int firstBrightColumn(const QImage& image, const QRect& area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() > 60)
                return x;
    return -1;
}

// A mind tile at a steady energy, solid, laid out in a black window at a chosen home.
struct MindFixture {
    static constexpr int Width = 970;
    VirtualClock clock;
    FrameClock frames{clock};
    QWidget window;
    std::unique_ptr<MindTile> tile;

    explicit MindFixture(double energy, int width = Width)
    {
        window.resize(Width + 60, 240);
        // Made without a parent, so that no glow is drawn around it: only the tile's own edge counts.
        tile = std::make_unique<MindTile>();
        tile->setParent(&window);
        tile->setEnergy(EasedLevel{energy, energy, {}, 0, {}});
        tile->setHardened(true);
        clock.advance(MindTile::HardenSeconds + 1);
        tile->setHome(QRect(30, 30, width, int(MindTile::Height)));
        tile->setLines({MindLine{QStringLiteral("Zuve: "), LivePalette::EMBER(), QStringLiteral("a line at the bottom"), false}});
        window.show();
    }
    QImage pixels() { return painted::pixelsOf(&window); }
};

// A tile's glow in a window of its own, the tile a plain widget.
struct GlowFixture {
    QWidget window;
    QWidget* tile = new QWidget(&window);
    TileGlow* glow = new TileGlow(tile, LivePalette::EMBER(), 12);
    GlowFixture()
    {
        window.resize(400, 300);
        tile->setGeometry(80, 80, 240, 140);
        window.show();
    }
};

// A backup tile over a channel of its own, not yet asked for anything.
struct TileFixture {
    VirtualClock clock;
    BackupChannel backup{clock, [](const QByteArray&) { return true; }};
    std::unique_ptr<BackupTile> tile;

    TileFixture()
    {
        tile = std::make_unique<BackupTile>(backup, clock);
        tile->resize(900, BackupTile::Height);
        tile->show();
    }
    void finish()
    {
        backup.request();
        backup.handleBackup(control(R"({"n":5})"));
        backup.handleBackup(data("12345"));
        backup.handleBackup(control(R"({"end":1})"));
    }
};

// The capsule's fill, where neither its outline nor its label is: half-way into its padding.
QColor fillOf(ZuveButton* button)
{
    const QImage image = painted::pixelsOf(button);
    return image.pixelColor(button->style().padding / 2, button->height() / 2);
}

bool greenFamily(const QColor& colour)
{
    // The live green: green well above red, blue between them.
    return colour.green() > colour.red() + 8 && colour.blue() > colour.red();
}

} // namespace

class LiveTileLooksTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QDir(backupFolderPath()).removeRecursively();
    }

    void mindTileGrowsAboutItsCentreWithEnergy()
    {
        MindFixture calm(0.0);
        MindFixture full(1.0);
        const QImage before = calm.pixels();
        const QImage after = full.pixels();
        const int middle = 30 + int(MindTile::Height) / 2;
        const auto [left0, right0] = inkedColumns(before, middle);
        const auto [left1, right1] = inkedColumns(after, middle);
        // Both renders float by the same amount at the same moment: only the scale differs.
        QCOMPARE(calm.tile->pos(), full.tile->pos());
        const QString where = QStringLiteral("calm %1..%2, full %3..%4").arg(left0).arg(right0).arg(left1).arg(right1);
        // At rest the tile fills its home.
        QVERIFY2(qAbs(left0 - (calm.tile->x() + calm.tile->tileRect().left())) <= 1, qPrintable(where));
        QVERIFY2(qAbs(right0 - left0 + 1 - MindFixture::Width) <= 2, qPrintable(where));
        // At full energy each side moves out by 0.6 % of the width, the same on both sides.
        const double growth = MindFixture::Width * MindTile::Growth / 2;
        QVERIFY2(qAbs((left0 - left1) - growth) <= 1.0, qPrintable(where));
        QVERIFY2(qAbs((right1 - right0) - growth) <= 1.0, qPrintable(where));
        // The text is drawn through the same scale: its first letter moves out with the tile.
        const int tileLeft = calm.tile->x() + calm.tile->tileRect().left();
        const QRect band(tileLeft + 4, 30 + int(MindTile::Height) - 34, 200, 18);
        const int text0 = firstBrightColumn(before, band);
        const int text1 = firstBrightColumn(after, band);
        const double textShift = (MindFixture::Width / 2.0 - 16) * MindTile::Growth;
        QVERIFY2(text0 >= tileLeft + 14 && qAbs((text0 - text1) - textShift) <= 1.5,
                 qPrintable(QStringLiteral("text at %1, then %2").arg(text0).arg(text1)));
    }

    void mindTileShowsItsLinesAsTheyAreNow()
    {
        // The tile keeps its lines laid out between frames; a change of text or of width must
        // show as a tile made afresh with them would.
        MindFixture tile(0.5);
        const QImage first = tile.pixels();
        const QList<MindLine> firstLines = tile.tile->lines();
        tile.tile->setLines({MindLine{QStringLiteral("Zuve: "), LivePalette::EMBER(), QStringLiteral("another line, of other words"), false}});
        QVERIFY(tile.pixels() != first);
        tile.tile->setLines(firstLines);
        QCOMPARE(tile.pixels(), first);

        // Narrow enough that a long line wraps: laid out at the old width it would run past the edge.
        const QList<MindLine> longLine{MindLine{QStringLiteral("Zuve: "), LivePalette::EMBER(), QStringLiteral("a long line that wraps once the tile is narrow, word by word, over several rows"), false}};
        tile.tile->setLines(longLine);
        tile.pixels();
        tile.tile->setHome(QRect(30, 30, 300, int(MindTile::Height)));
        MindFixture narrow(0.5, 300);
        narrow.tile->setLines(longLine);
        QCOMPARE(tile.pixels(), narrow.pixels());
    }

    void mindTileShowsEachLineWhole()
    {
        // The lines are laid over the face from a layer only as large as their letters: a line's
        // first and last letters (a slanted one too) must show where a line of that width lies.
        MindFixture tile(0.0);
        const QString text = QStringLiteral("a line of slanted words, ending in a tall W");
        tile.tile->setLines({MindLine{QStringLiteral("Zuve: "), LivePalette::EMBER(), text, true}});
        const QImage image = tile.pixels();
        QFont font = monoFont(13);
        font.setItalic(true);
        const QFontMetricsF metrics(font);
        const QPoint tileAt = tile.tile->pos() + tile.tile->tileRect().topLeft();
        const int bottom = tileAt.y() + int(MindTile::Height) - 14;
        const QRect band(tileAt.x() + 4, bottom - int(std::ceil(metrics.height())), MindFixture::Width - 8, int(std::ceil(metrics.height())));
        int first = -1;
        int last = -1;
        for (int x = band.left(); x <= band.right(); ++x)
            for (int y = band.top(); y <= band.bottom(); ++y)
                if (image.pixelColor(x, y).lightness() > 40) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        const double end = tileAt.x() + 16 + metrics.horizontalAdvance(QStringLiteral("Zuve: ") + text);
        QVERIFY2(first >= tileAt.x() + 15 && first <= tileAt.x() + 18, qPrintable(QString::number(first - tileAt.x())));
        QVERIFY2(last >= end - 3, qPrintable(QStringLiteral("ends at %1, not %2").arg(last).arg(end)));
    }

    void mindTileTitleGlowsWithTheEnergy()
    {
        // The title shows in the tile's accent at half the tile's strength when calm and at all
        // of it at full energy (it is laid from a layer drawn at full strength).
        for (const double energy : {0.0, 0.5, 1.0}) {
            MindFixture tile(energy);
            const QImage image = tile.pixels();
            const MindTile::Look look = tile.tile->lookAt(tile.clock.now());
            const QPoint tileAt = tile.tile->pos() + tile.tile->tileRect().topLeft();
            int brightest = 0;
            for (int y = tileAt.y() + 10; y < tileAt.y() + 34; ++y)
                for (int x = tileAt.x() + 4; x < tileAt.x() + 320; ++x)
                    brightest = std::max(brightest, qRed(image.pixel(x, y)));
            // Right of the title, the tile's fill alone.
            const int fill = qRed(image.pixel(tileAt.x() + 700, tileAt.y() + 22));
            const double strength = look.opacity * (0.5 + 0.5 * energy);
            const double expected = 255 * strength + fill * (1 - strength);
            QVERIFY2(std::abs(brightest - expected) <= 6,
                     qPrintable(QStringLiteral("at %1: %2, not %3").arg(energy).arg(brightest).arg(expected)));
        }
    }

    void mindTileRedrawnSmallerKeepsNothingOfItsLargerFace()
    {
        // The tile redraws its face into the pixels it had, clearing only outside its middle: as
        // it shrinks back from full energy, no edge of the larger face may stay behind.
        MindFixture tile(1.0);
        tile.pixels();
        tile.tile->setEnergy(EasedLevel{0.0, 0.0, {}, 0, {}});
        MindFixture fresh(0.0);
        QVERIFY(painted::largestDifference(tile.pixels(), fresh.pixels()) <= 1);
    }

    void mindTileKeepsAFaceOnlyWhileItLooksTheSame_data()
    {
        QTest::addColumn<double>("energy");
        for (const double energy : {0.0, 0.5, 0.9})
            QTest::addRow("from %g", energy) << energy;
    }

    void mindTileKeepsAFaceOnlyWhileItLooksTheSame()
    {
        // As the energy eases, the tile keeps its face until the look has moved far enough to
        // redraw it: what it shows meanwhile must look as a tile drawn afresh at each energy,
        // within two steps of colour (and one more where the two pictures round apart).
        QFETCH(double, energy);
        MindFixture tile(energy);
        int worst = 0;
        for (int step = 1; step <= 24; ++step) {
            const double now = energy + step / 512.0;
            tile.tile->setEnergy(EasedLevel{now, now, {}, 0, {}});
            MindFixture fresh(now);
            worst = std::max(worst, painted::largestDifference(tile.pixels(), fresh.pixels()));
        }
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    void aGlowShowsEachStrengthAsAFreshOneWould()
    {
        // A glow keeps its picture faded to a strength it is painted at again and again; a new
        // strength or radius must show as a glow made for it alone shows it.
        GlowFixture kept;
        const QList<std::pair<double, double>> looks{{0.3, 12}, {0.6, 12}, {0.6, 20}, {0.3, 12}, {0.05, 20}};
        QImage previous;
        for (const auto& [opacity, radius] : looks) {
            const QString look = QStringLiteral("%1 at %2").arg(opacity).arg(radius);
            kept.glow->setLook(opacity, radius);
            GlowFixture fresh;
            fresh.glow->setLook(opacity, radius);
            const QImage expected = painted::pixelsOf(&fresh.window);
            // Enough paints at each strength for the glow to fade its picture to it.
            for (int paint = 0; paint < 12; ++paint)
                QVERIFY2(painted::largestDifference(painted::pixelsOf(&kept.window), expected) <= 1, qPrintable(look));
            QVERIFY2(painted::largestDifference(expected, previous) > 1, qPrintable(look));
            previous = expected;
        }
    }

    void aGrowingTilesGlowShowsEachOutlineAsAFreshOneWould()
    {
        // Around a tile that grows and shrinks as it glows, the glow keeps one mask for every
        // outline it has had: it must show each look as a glow made for it alone would, and once
        // it has had them all, going through them again must leave the mask as it is (a new mask
        // repaints all around the tile).
        struct Look {
            double opacity;
            double radius;
            QRect outline; // in the tile's widget
        };
        const QList<Look> looks{{0.3, 12, QRect(6, 6, 228, 128)}, {0.3, 12, QRect(0, 0, 240, 140)},
                                {0.6, 20, QRect(3, 3, 234, 134)}, {0.6, 20, QRect(6, 6, 228, 128)},
                                {0.2, 16, QRect(1, 2, 238, 136)}};
        GlowFixture kept;
        for (const Look& look : looks) {
            const QString name = QStringLiteral("%1 at %2, %3 wide").arg(look.opacity).arg(look.radius).arg(look.outline.width());
            kept.glow->setLook(look.opacity, look.radius, look.outline);
            GlowFixture fresh;
            fresh.glow->setLook(look.opacity, look.radius, look.outline);
            QVERIFY2(painted::largestDifference(painted::pixelsOf(&kept.window), painted::pixelsOf(&fresh.window)) <= 1, qPrintable(name));
        }
        const QRegion settled = kept.glow->mask();
        // Where nothing of the glow shows (its room's far corner) is left out.
        QVERIFY(!settled.isEmpty());
        QVERIFY(!settled.contains(QPoint(0, 0)));
        for (const Look& look : looks) {
            kept.glow->setLook(look.opacity, look.radius, look.outline);
            QCOMPARE(kept.glow->mask(), settled);
        }
    }

    void buttonsAreInTheTilesColours_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("green");
        QTest::newRow("no puck") << "idle" << false << false << false;
        QTest::newRow("puck there") << "idle" << true << true << true;
        QTest::newRow("backing up: cannot be pressed, still lit") << "backing" << true << false << true;
        QTest::newRow("failed, no puck") << "failed" << false << false << false;
        QTest::newRow("done, no puck") << "done" << false << false << false;
    }

    void buttonsAreInTheTilesColours()
    {
        QFETCH(QString, state);
        QFETCH(bool, connected);
        QFETCH(bool, enabled);
        QFETCH(bool, green);
        TileFixture fixture;
        fixture.tile->setConnected(true);
        if (state == u"backing") {
            fixture.backup.request();
        } else if (state == u"failed") {
            fixture.backup.request();
            fixture.backup.linkEnded();
        } else if (state == u"done") {
            fixture.finish();
        }
        fixture.tile->setConnected(connected);
        ZuveButton* button = fixture.tile->backupButton();
        QCOMPARE(button->isEnabled(), enabled);
        const QColor label = painted::strongestInk(painted::pixelsOf(button));
        const QColor fill = fillOf(button);
        if (green) {
            QVERIFY2(painted::close(label, LivePalette::OKGREEN(), 60), qPrintable(label.name()));
            QVERIFY2(painted::close(fill, over(withOpacity(LivePalette::OKGREEN(), 0.12)), 12), qPrintable(fill.name()));
        } else {
            // White at 0.4 over the faint white fill.
            const QColor grey = QColor::fromRgbF(0.4f + 0.6f * 0.12f, 0.4f + 0.6f * 0.12f, 0.4f + 0.6f * 0.12f);
            QVERIFY2(painted::close(label, grey, 30), qPrintable(label.name()));
            QVERIFY2(painted::close(fill, over(rgb(1, 1, 1, 0.12)), 12), qPrintable(fill.name()));
        }
    }

    void failureWithoutAPuckSaysHowToTryAgain()
    {
        TileFixture fixture;
        fixture.tile->setConnected(true);
        fixture.backup.request();
        fixture.backup.linkEnded();
        fixture.tile->setConnected(false);
        QCOMPARE(fixture.backup.status(), QStringLiteral("failed"));
        QVERIFY(!fixture.tile->backupButton()->isEnabled());
        QCOMPARE(fixture.tile->statusLabel()->text(), QStringLiteral("Backup failed — connect your puck to try again"));
        const QColor ink = painted::strongestInk(painted::pixelsOf(fixture.tile->statusLabel()));
        QVERIFY2(painted::close(ink, Zuve::danger(), 60), qPrintable(ink.name()));
        // With the puck back the button can be pressed, and the line says only to try again.
        fixture.tile->setConnected(true);
        QVERIFY(fixture.tile->backupButton()->isEnabled());
        QCOMPARE(fixture.tile->statusLabel()->text(), QStringLiteral("Backup failed — try again"));
    }

    void showInFolderIsInTheTilesGreen()
    {
        TileFixture fixture;
        fixture.tile->setConnected(true);
        fixture.finish();
        ZuveButton* show = fixture.tile->showButton();
        QVERIFY(show->isVisibleTo(fixture.tile.get()));
        QCOMPARE(show->accessibleName(), QStringLiteral("Show in folder"));
        const QColor fill = fillOf(show);
        QVERIFY2(greenFamily(fill), qPrintable(fill.name()));
        QVERIFY2(painted::close(fill, over(withOpacity(LivePalette::OKGREEN(), 0.12)), 12), qPrintable(fill.name()));
        const QColor label = painted::strongestInk(painted::pixelsOf(show));
        QVERIFY2(painted::close(label, LivePalette::OKGREEN(), 60), qPrintable(label.name()));
        // The outline is the green too: the brightest pixel on the capsule's top edge, away from
        // the label.
        const QImage image = painted::pixelsOf(show);
        const QColor edge = painted::strongestInk(image, QRect(show->height() / 2, 0, 4, 2));
        QVERIFY2(greenFamily(edge), qPrintable(edge.name()));
    }

    // The kit's button greys a disabled one unless its style keeps its colours.
    void disabledKitButtonKeepsItsColoursOnlyWhenItsStyleSays_data()
    {
        QTest::addColumn<bool>("keeps");
        QTest::newRow("greyed") << false;
        QTest::newRow("keeps its colours") << true;
    }

    void disabledKitButtonKeepsItsColoursOnlyWhenItsStyleSays()
    {
        QFETCH(bool, keeps);
        ButtonStyle style = tintedCapsuleButton(namedFont(ZuveFonts::SemiBold, 12, 2), LivePalette::OKGREEN());
        style.keepsColoursDisabled = keeps;
        ZuveButton button(QStringLiteral("BACK UP NOW"), style);
        button.resize(button.sizeHint());
        button.setEnabled(false);
        const QColor label = painted::strongestInk(painted::pixelsOf(&button));
        QCOMPARE(painted::close(label, LivePalette::OKGREEN(), 60), keeps);
        QCOMPARE(greenFamily(fillOf(&button)), keeps);
    }
};

int main(int argc, char* argv[])
{
    // A finished backup is saved in the documents folder: a home of the test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    LiveTileLooksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_live_tile_looks.moc"
