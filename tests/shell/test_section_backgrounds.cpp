// The animated background behind every section: whatever a section scrolls, its scroll area and
// the scrolled page let the background through, so the picture behind the section's content moves
// with the background's time. A page that paints its own fill shows one flat colour instead.
#include "LinkFixture.h"

#include "kit/FrameClock.h"
#include "shell/ContentView.h"
#include "shell/MainLayout.h"
#include "shell/SectionViews.h"
#include "shell/ShellState.h"
#include "shell/ZuveSection.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;

Q_DECLARE_METATYPE(zd::ZuveSection)

namespace {
// The window over one puck at 1280 × 800, past the start-up screen.
struct Window {
    LinkFixture link;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<ContentView> window;

    Window()
    {
        link.world.addPuck(QStringLiteral("Zuve Puck Pearl"), -50);
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        window = std::make_unique<ContentView>(*link.bt, link.clock);
        window->resize(1280, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        link.clock.advance(1);
        window->shell().startupDone();
        link.clock.advance(1.7);
        settle(0.1);
    }
    ~Window()
    {
        window.reset();
        frames.reset();
    }
    void settle(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            link.clock.advance(1.0 / 30);
            frames->tick();
            QApplication::processEvents();
        }
    }
    QWidget* section() const { return window->findChild<MainLayout*>()->detail()->current(); }
};

// Leaves only the see-through chain of `section` on screen: its scroll areas, their viewports and
// scrolled pages, and what holds them; the tiles, panels and rows on the pages are hidden, so
// that the strip shows what lies behind the content.
void hideContent(QWidget* section)
{
    QSet<QWidget*> keep;
    for (QScrollArea* area : section->findChildren<QScrollArea*>()) {
        for (QWidget* w = area; w && w != section; w = w->parentWidget())
            keep.insert(w);
        keep.insert(area->viewport());
        if (area->widget())
            keep.insert(area->widget());
    }
    for (QWidget* child : section->findChildren<QWidget*>()) {
        // The scroll bars belong to the frame, not to the content.
        const bool frame = qobject_cast<QAbstractScrollArea*>(child->parentWidget());
        if (!keep.contains(child) && !frame)
            child->hide();
    }
}

QSet<QRgb> coloursIn(const QImage& image, const QRect& strip)
{
    QSet<QRgb> colours;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

int changedPixels(const QImage& a, const QImage& b, const QRect& strip)
{
    int changed = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}
} // namespace

class SectionBackgroundsTest : public QObject {
    Q_OBJECT

private slots:
    void backgroundShowsBehindTheSection_data();
    void backgroundShowsBehindTheSection();
};

void SectionBackgroundsTest::backgroundShowsBehindTheSection_data()
{
    QTest::addColumn<ZuveSection>("section");
    for (const ZuveSection section : allSections())
        QTest::newRow(qPrintable(sectionLabel(section))) << section;
}

void SectionBackgroundsTest::backgroundShowsBehindTheSection()
{
    QFETCH(ZuveSection, section);
    Window w;
    w.window->shell().setSection(section);
    w.settle(2.0); // past the section's assemble and fade-in
    QWidget* view = w.section();
    QVERIFY(view);
    hideContent(view);
    w.settle(0.2);

    // A 900 × 500 strip inside the section, clear of its title line.
    const QPoint origin = view->mapTo(w.window.get(), QPoint(0, 0));
    const QRect strip(origin + QPoint(40, 120), QSize(900, 500));
    QVERIFY(w.window->rect().contains(strip));

    const QImage before = w.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    w.settle(1.5);
    const QImage after = w.window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const qsizetype colours = coloursIn(after, strip).size();
    const int changed = changedPixels(before, after, strip);
    qInfo("%s: %lld colours, %d of %d pixels changed in 1.5 s", qPrintable(sectionLabel(section)),
          static_cast<long long>(colours), changed, strip.width() * strip.height());
    QVERIFY2(colours > 200, qPrintable(QStringLiteral("%1 colours").arg(colours)));
    // The beam sweeps and the stars twinkle: a good part of the strip moves.
    QVERIFY2(changed > strip.width() * strip.height() / 50, qPrintable(QStringLiteral("%1 pixels changed").arg(changed)));
}

int main(int argc, char* argv[])
{
    // Account and the other panels read the user's settings: a home of their own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    SectionBackgroundsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_section_backgrounds.moc"
