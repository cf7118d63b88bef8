// The kit's controls as a keyboard and a screen reader meet them, and as they are painted: keys
// that press buttons, choices read as selected, focus rings, text clamped to its lines, the scroll
// bars, the status dot's glow and a tinted tile's glow.
#include "Painted.h"

#include "core/VirtualClock.h"
#include "kit/ChoiceButton.h"
#include "kit/ClampedText.h"
#include "kit/FrameClock.h"
#include "kit/Shadow.h"
#include "kit/SymbolButton.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveStyle.h"
#include "kit/ZuveTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace zd;

namespace {
// A shown, active window holding `control`, so that it can take the keyboard focus.
struct Host {
    QWidget window;
    explicit Host(QWidget* control)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(control);
        window.show();
        QApplication::setActiveWindow(&window);
        // Activating the window already focused its first control, for no keyboard reason.
        control->clearFocus();
        control->setFocus(Qt::TabFocusReason);
    }
};

// A choice as a row would be, painting nothing of its own.
class PlainChoice : public ChoiceButton {
protected:
    void paintEvent(QPaintEvent*) override {}
};

std::unique_ptr<QAbstractButton> makeButton(const QString& kind)
{
    if (kind == u"text")
        return std::make_unique<ZuveButton>(QStringLiteral("CLEAR"), borderedButton(systemFont(12)));
    if (kind == u"symbol")
        return std::make_unique<SymbolButton>(QStringLiteral("Rescan"),
                                              SymbolButton::Look{QStringLiteral("arrow.clockwise"), 11, QFont::Medium, ZuveTheme::textDim(), QSize(18, 18)});
    auto choice = std::make_unique<PlainChoice>();
    choice->setAccessibleName(QStringLiteral("Transfer"));
    choice->setFixedSize(160, 36);
    return choice;
}
} // namespace

class KitControlsTest : public QObject {
    Q_OBJECT

private slots:
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void choiceIsReadAsSelectedAndNeverTogglesItself();
    void buttonShowsEveryChangeOfItsLook();
    void focusRingIsPaintedInTheAccent_data();
    void focusRingIsPaintedInTheAccent();
    void focusRingShowsOnAnAccentFill();
    void clampedTextPaintsAtMostItsLines_data();
    void clampedTextPaintsAtMostItsLines();
    void scrollBarsAreThinHandlesWithoutArrows();
    void statusDotGlowFadesInsideItsWidget();
    void theFrameClockSlowsWhenItsFastestWidgetIsDeleted();
    void tintedTileGlowsOnlyOutsideItself();
    void tintedTilesShadowLeavesOutOnlyWhatIsClear_data();
    void tintedTilesShadowLeavesOutOnlyWhatIsClear();
};

void KitControlsTest::keysPressTheFocusedButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    for (const QString& kind : {QStringLiteral("text"), QStringLiteral("symbol"), QStringLiteral("choice")}) {
        QTest::newRow(qPrintable(kind + QStringLiteral(" return"))) << kind << int(Qt::Key_Return) << true << 1;
        QTest::newRow(qPrintable(kind + QStringLiteral(" enter"))) << kind << int(Qt::Key_Enter) << true << 1;
        QTest::newRow(qPrintable(kind + QStringLiteral(" space"))) << kind << int(Qt::Key_Space) << true << 1;
        QTest::newRow(qPrintable(kind + QStringLiteral(" letter"))) << kind << int(Qt::Key_A) << true << 0;
        QTest::newRow(qPrintable(kind + QStringLiteral(" disabled"))) << kind << int(Qt::Key_Return) << false << 0;
    }
}

void KitControlsTest::keysPressTheFocusedButton()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);
    std::unique_ptr<QAbstractButton> button = makeButton(kind);
    QAbstractButton* control = button.release();
    Host host(control);
    control->setEnabled(enabled);
    QSignalSpy clicked(control, &QAbstractButton::clicked);
    QTest::keyClick(control, Qt::Key(key));
    QCOMPARE(clicked.size(), clicks);
    // Ctrl+Return belongs to the window's shortcuts, not to the focused button.
    QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicked.size(), clicks);
}

void KitControlsTest::buttonShowsEveryChangeOfItsLook()
{
    // A button keeps its picture between repaints: each change of what it shows must still reach
    // the screen, or a pressed or disabled button would look as it did.
    ZuveButton button(QStringLiteral("Send"), prominentButton(systemFont(13), ZuveTheme::zuveBlue()));
    button.resize(button.sizeHint());
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"text", [&] { button.setLabel(QStringLiteral("Sent")); }},
        {"pressed", [&] { button.setDown(true); }},
        {"released", [&] { button.setDown(false); }},
        {"disabled", [&] { button.setEnabled(false); }},
        {"enabled", [&] { button.setEnabled(true); }},
        {"style", [&] { button.setStyle(borderedButton(systemFont(13))); }},
    };
    QImage shown = button.grab().toImage();
    QCOMPARE(button.grab().toImage(), shown);
    for (const auto& [name, change] : changes) {
        change();
        const QImage now = button.grab().toImage();
        QVERIFY2(now != shown, name);
        shown = now;
    }
}

void KitControlsTest::choiceIsReadAsSelectedAndNeverTogglesItself()
{
    auto* choice = static_cast<ChoiceButton*>(makeButton(QStringLiteral("choice")).release());
    Host host(choice);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(choice);
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Transfer"));
    QVERIFY(node->state().checkable && node->state().selectable);
    QVERIFY(!node->state().checked && !node->state().selected);

    // Pressing asks for the choice; only the owner's answer makes it the chosen one.
    QTest::keyClick(choice, Qt::Key_Return);
    QVERIFY(!choice->chosen());
    choice->setChosen(true);
    QVERIFY(node->state().checked && node->state().selected);
    QTest::keyClick(choice, Qt::Key_Space);
    QVERIFY(choice->chosen());
}

void KitControlsTest::focusRingIsPaintedInTheAccent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text button") << QStringLiteral("text");
    QTest::newRow("symbol button") << QStringLiteral("symbol");
}

// Sampled along the left edge, inside the control: amber while it has the focus, not otherwise.
void KitControlsTest::focusRingIsPaintedInTheAccent()
{
    QFETCH(QString, kind);
    QAbstractButton* control = makeButton(kind).release();
    Host host(control);
    auto* other = new ZuveButton(QStringLiteral("OTHER"), borderedButton(systemFont(12)), &host.window);
    host.window.layout()->addWidget(other);
    other->show();
    QVERIFY(control->hasFocus());
    const QRect edge(0, control->height() / 4, 4, control->height() / 2);
    const QColor focused = painted::strongestInk(painted::pixelsOf(control), edge);
    QVERIFY2(painted::close(focused, ZuveTheme::zuveBlue(), 60), qPrintable(focused.name()));

    other->setFocus(Qt::TabFocusReason);
    const QColor unfocused = painted::strongestInk(painted::pixelsOf(control), edge);
    QVERIFY2(!painted::close(unfocused, ZuveTheme::zuveBlue(), 60), qPrintable(unfocused.name()));
}

// On a button filled with the accent, an amber ring would vanish: there it is white.
void KitControlsTest::focusRingShowsOnAnAccentFill()
{
    auto* upload = new ZuveButton(QStringLiteral("UPLOAD"), prominentButton(systemFont(13), ZuveTheme::zuveBlue()));
    Host host(upload);
    QVERIFY(upload->hasFocus());
    const QRect edge(2, upload->height() / 4, 2, upload->height() / 2);
    const QColor ring = painted::strongestInk(painted::pixelsOf(upload), edge);
    QVERIFY2(painted::close(ring, Qt::white, 60), qPrintable(ring.name()));
}

void KitControlsTest::clampedTextPaintsAtMostItsLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shortened");
    const QString reason = QStringLiteral("Failed — Stream: Permission denied while reading /home/someone/Documents/"
                                          "a folder with a long name/and a file deep inside it.bin");
    QTest::newRow("short, tail") << int(Qt::ElideRight) << QStringLiteral("Done") << 1 << false;
    QTest::newRow("two lines, tail") << int(Qt::ElideRight) << QStringLiteral("Failed — Stream: Permission denied") << 2 << false;
    QTest::newRow("long, tail") << int(Qt::ElideRight) << reason << 2 << true;
    QTest::newRow("long, head") << int(Qt::ElideLeft) << reason << 2 << true;
}

void KitControlsTest::clampedTextPaintsAtMostItsLines()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, shortened);
    ClampedText label(2, Qt::TextElideMode(mode));
    label.setFont(systemFont(10));
    label.setFullText(text);
    label.resize(150, 100);
    label.show();
    label.resize(label.width(), label.sizeHint().height());

    QCOMPARE(label.shownLines(), lines);
    QCOMPARE(painted::inkBands(painted::pixelsOf(&label)), lines);
    QCOMPARE(label.sizeHint().height(), int(std::ceil(lines * QFontMetricsF(label.font()).lineSpacing())));
    QCOMPARE(label.accessibleName(), text);
    QCOMPARE(label.toolTip(), shortened ? text : QString());
    if (shortened) {
        const QString shown = label.shownText();
        QVERIFY(mode == Qt::ElideRight ? shown.endsWith(u'…') : shown.startsWith(u'…'));
        const QString kept = QString(shown).remove(u'…');
        QVERIFY(mode == Qt::ElideRight ? text.startsWith(kept) : text.endsWith(kept));
    }
}

void KitControlsTest::scrollBarsAreThinHandlesWithoutArrows()
{
    QScopedPointer<QStyle> style(new ZuveStyle);
    QScrollArea area;
    area.setStyle(style.get());
    area.verticalScrollBar()->setStyle(style.get());
    auto* tall = new QWidget;
    tall->setFixedSize(100, 2000);
    area.setWidget(tall);
    area.resize(200, 300);
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->width(), ZuveStyle::ScrollBarExtent);

    // At the top: the handle starts at the bar's top (no arrow button above it) and is the only ink.
    const QImage top = painted::pixelsOf(bar);
    const QColor ink = painted::strongestInk(top, QRect(0, 0, bar->width(), 30));
    QVERIFY2(ink.red() > 40 && painted::close(QColor(ink.red(), ink.red(), ink.red()), ink, 6), qPrintable(ink.name()));
    QCOMPARE(painted::inkBands(top.copy(0, top.height() - 40, top.width(), 40), 10), 0);

    // At the bottom, the handle reaches the bar's end.
    bar->setValue(bar->maximum());
    const QImage bottom = painted::pixelsOf(bar);
    QVERIFY(painted::inkBands(bottom.copy(0, bottom.height() - 10, bottom.width(), 10), 10) > 0);
    QCOMPARE(painted::inkBands(bottom.copy(0, 0, bottom.width(), 40), 10), 0);
}

void KitControlsTest::statusDotGlowFadesInsideItsWidget()
{
    VirtualClock clock;
    FrameClock frames(clock);
    ZuveStatusDot dot(ZuveTheme::okGreen(), true);
    dot.show();
    clock.advance(1.1); // the widest glow of the breathing
    QVERIFY(dot.look().scale > 1.14);
    const QImage image = painted::pixelsOf(&dot);
    int edgeInk = 0;
    for (int i = 0; i < image.width(); ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, image.height() - 1), QPoint(0, i), QPoint(image.width() - 1, i)})
            edgeInk = std::max(edgeInk, painted::inkDistance(image.pixel(p), qRgb(0, 0, 0)));
    QVERIFY2(edgeInk < 12, qPrintable(QString::number(edgeInk)));
    // The glow is there, round: strong beside the dot, fading along the way out.
    const QPoint centre(image.width() / 2, image.height() / 2);
    QVERIFY(painted::inkDistance(image.pixel(centre + QPoint(6, 0)), qRgb(0, 0, 0)) > 60);
}

// A widget that wanted every display frame and is deleted without detaching (a cover done with, a
// pacer going with its tile) leaves the clock at the rate of those still attached.
void KitControlsTest::theFrameClockSlowsWhenItsFastestWidgetIsDeleted()
{
    VirtualClock clock;
    FrameClock frames(clock);
    QWidget window;
    window.resize(200, 100);
    auto* everyFrame = new QWidget(&window);
    ZuveStatusDot dot(ZuveTheme::okGreen(), true); // 30 a second
    window.show();
    dot.show();
    frames.attach(everyFrame);
    QVERIFY(frames.isTicking());
    QCOMPARE(frames.step(), 1);
    delete everyFrame;
    frames.tick();
    QCOMPARE(frames.step(), 2);
    QVERIFY(frames.isTicking());
}

void KitControlsTest::tintedTileGlowsOnlyOutsideItself()
{
    QWidget parent;
    parent.resize(400, 300);
    auto* tile = new GlassTile(Zuve::ember(), &parent);
    tile->setGeometry(60, 60, 280, 180);
    parent.show();
    auto* glow = parent.findChild<ShadowBehind*>();
    QVERIFY(glow);
    const QImage image = painted::pixelsOf(glow);
    const QPoint tileInGlow = tile->geometry().topLeft() - glow->geometry().topLeft();
    const QRect inside = QRect(tileInGlow, tile->size()).adjusted(16, 16, -16, -16);
    QCOMPARE(painted::inkDistance(painted::strongestInk(image, inside).rgba(), qRgb(0, 0, 0)), 0);
    const QRect beside(tileInGlow.x() - 8, tileInGlow.y() + 80, 6, 20);
    QVERIFY(painted::inkDistance(painted::strongestInk(image, beside).rgba(), qRgb(0, 0, 0)) > 0);
}

void KitControlsTest::tintedTilesShadowLeavesOutOnlyWhatIsClear_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("a Console's tile") << QSize(280, 180);
    QTest::newRow("narrower than its corners") << QSize(26, 120);
    QTest::newRow("a small square") << QSize(31, 31);
    QTest::newRow("lower than its corners") << QSize(200, 10);
}

// The shadow of a see-through tile does not blend inside the tile, where it is clear: what it
// paints is still its whole picture, to the pixel, the corners' curves included.
void KitControlsTest::tintedTilesShadowLeavesOutOnlyWhatIsClear()
{
    QFETCH(QSize, size);
    QWidget parent;
    parent.resize(400, 300);
    auto* tile = new GlassTile(Zuve::ember(), &parent);
    tile->setGeometry(QRect(QPoint(60, 60), size));
    parent.show();
    auto* shadow = parent.findChild<ShadowBehind*>();
    QVERIFY(shadow);
    QVERIFY(shadow->style().outsideOnly);
    const QRectF tileInShadow(tile->geometry().topLeft() - shadow->geometry().topLeft(), size);
    QImage picture(shadow->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        QPainterPath outside;
        outside.addRect(picture.rect());
        QPainterPath shape;
        shape.addRoundedRect(tileInShadow, shadow->style().corner, shadow->style().corner);
        painter.setClipPath(outside.subtracted(shape));
        paintShadow(painter, tileInShadow, shadow->style());
    }
    QImage whole(shadow->size(), QImage::Format_ARGB32);
    whole.fill(Qt::black);
    QPainter(&whole).drawImage(0, 0, picture);
    QCOMPARE(painted::pixelsOf(shadow), whole);
}

QTEST_MAIN(KitControlsTest)
#include "test_kit_controls.moc"
