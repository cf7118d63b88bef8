// "IDENTITY CONFIRMED" is drawn over the middle of the brand mark, where its bright stroke runs:
// read from the painted screen, the words must stand out from whatever is painted around them.
#include "LinkFixture.h"

#include "kit/FrameClock.h"
#include "startup/RevealColours.h"
#include "startup/RevealSequence.h"
#include "startup/StartupAudio.h"
#include "startup/StartupReveal.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace zd;
using reveal::Phase;

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance as the web's accessibility guidelines define it.
double luminance(QRgb pixel)
{
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Ink of the confirmation's green: any share of it, glyph edges included.
bool greenInk(QRgb p)
{
    return qGreen(p) - qRed(p) > 30 && qBlue(p) - qRed(p) > 15;
}

// The screen reaches the identity confirmed phase over one puck, in a window of `size`.
struct Confirmed {
    LinkFixture link;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<StartupReveal> reveal;

    explicit Confirmed(QSize size)
    {
        link.world.addPuck(QStringLiteral("Zuve Puck Onyx"), -50).advertising.rssiJitter = 0;
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        reveal = std::make_unique<StartupReveal>(*link.bt, [] {}, std::make_unique<SilentStartupAudio>());
        reveal->resize(size);
        reveal->show();
    }
    ~Confirmed()
    {
        reveal.reset();
        frames.reset();
    }
    bool reach()
    {
        RevealSequence& s = reveal->sequence();
        link.clock.advance(RevealSequence::ChoosingAfter + 0.5);
        s.choose(0);
        if (!link.advanceUntil([&] { return s.phase() == Phase::IdentityConfirmed; }, 20))
            return false;
        link.clock.advance(1.0);
        frames->tick();
        return !s.fadingOut();
    }
};

// The caption's box: the lowest band of rows holding green ink in the middle of the screen
// (the seal above it is green as well, a gap of rows apart).
QRect captionBox(const QImage& image)
{
    const int cx = image.width() / 2;
    const int cy = image.height() / 2;
    const QRect middle(cx - 250, cy - 60, 500, 120);
    QRect band;
    int lastInkRow = -10;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        QRect row;
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (greenInk(image.pixel(x, y)))
                row |= QRect(x, y, 1, 1);
        if (row.isEmpty())
            continue;
        band = y > lastInkRow + 1 ? row : band | row; // a gap of rows starts a new band
        lastInkRow = y;
    }
    return band;
}

} // namespace

class StartupConfirmedTest : public QObject {
    Q_OBJECT

private slots:
    void captionStandsOutFromWhatIsBehindIt_data();
    void captionStandsOutFromWhatIsBehindIt();
};

void StartupConfirmedTest::captionStandsOutFromWhatIsBehindIt_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("980 x 640") << QSize(980, 640);
}

void StartupConfirmedTest::captionStandsOutFromWhatIsBehindIt()
{
    QFETCH(QSize, size);
    Confirmed screen(size);
    QVERIFY(screen.reach());
    const QImage image = screen.reveal->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = captionBox(image);
    // A line of text as wide as "IDENTITY CONFIRMED", under the seal.
    QVERIFY2(box.width() > 120 && box.height() >= 6 && box.height() < 30,
             qPrintable(QStringLiteral("caption box %1 x %2").arg(box.width()).arg(box.height())));
    QVERIFY(box.top() > image.height() / 2);

    // The caption's colour: its most strongly green pixel, where a glyph covers it whole.
    QRgb text = image.pixel(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) - qRed(p) > qGreen(text) - qRed(text))
                text = p;
        }
    QVERIFY(std::abs(qGreen(text) - reveal::CR_OK().green()) < 40);

    // What is painted around the words and between their letters, glyph edges left out: the
    // least contrast any of it has with the words.
    const QRect around = box.adjusted(-6, -6, 6, 6);
    const auto nearInk = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (greenInk(image.pixel(x + dx, y + dy)))
                    return true;
        return false;
    };
    double least = 21;
    int counted = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            if (nearInk(x, y))
                continue;
            least = std::min(least, contrast(text, image.pixel(x, y)));
            ++counted;
        }
    QVERIFY(counted > around.width() * 6);
    qInfo("least contrast around the caption: %.2f : 1", least);
    QVERIFY2(least >= 4.5, qPrintable(QStringLiteral("contrast %1 : 1").arg(least, 0, 'f', 2)));
}

QTEST_MAIN(StartupConfirmedTest)
#include "test_startup_confirmed.moc"
