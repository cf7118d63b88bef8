// The keyboard focus ring as it is painted: on every control the keyboard reached (Tab, Backtab,
// a shortcut, the sidebar's arrows), never after a click, and at the opacity of what it
// surrounds.
#include "Painted.h"

#include "core/VirtualClock.h"
#include "kit/FocusRing.h"
#include "kit/FrameClock.h"
#include "kit/SymbolButton.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveSwitch.h"
#include "kit/ZuveTheme.h"
#include "shell/SidebarRow.h"
#include "startup/PuckCard.h"
#include "transfer/PuckRow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace zd;

namespace {
// A kit control between two plain buttons, in a shown and active window: the keyboard reaches it
// with Tab from the one before and with Backtab from the one after.
struct Host {
    VirtualClock clock;
    FrameClock frames{clock};
    QWidget window;
    QPushButton* before;
    QWidget* control;
    QPushButton* after;

    explicit Host(QWidget* made) : control(made)
    {
        auto* column = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("before"), &window);
        after = new QPushButton(QStringLiteral("after"), &window);
        column->addWidget(before);
        column->addWidget(control);
        column->addWidget(after);
        // The control was made before the buttons around it: put it between them in the Tab order.
        QWidget::setTabOrder(before, control);
        QWidget::setTabOrder(control, after);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

QWidget* makeControl(const QString& kind)
{
    if (kind == u"bordered button")
        return new ZuveButton(QStringLiteral("CLEAR"), borderedButton(systemFont(12)));
    if (kind == u"prominent button")
        return new ZuveButton(QStringLiteral("UPLOAD"), prominentButton(systemFont(13), ZuveTheme::zuveBlue()));
    if (kind == u"symbol button")
        return new SymbolButton(QStringLiteral("Rescan"),
                                SymbolButton::Look{QStringLiteral("arrow.clockwise"), 11, QFont::Medium, ZuveTheme::textDim(), QSize(18, 18)});
    if (kind == u"switch")
        return new ZuveSwitch(QStringLiteral("Telemetry"), ZuveTheme::okGreen());
    if (kind == u"selected sidebar row")
        return new SidebarRow(ZuveSection::Console, true, [](SidebarRow::PressedBy) {});
    if (kind == u"puck row")
        return new PuckRow(ZuveDevice{QUuid::createUuid(), QStringLiteral("Zuve Puck Pearl"), -50, {}}, false, false, [] {});
    auto* card = new PuckCard;
    card->setPuck({0, QStringLiteral("Zuve Puck Onyx"), QStringLiteral("-58 dBm"), false});
    return card;
}

// The ring's colour: white on a control filled with the accent, amber elsewhere.
QColor ringColour(const QString& kind)
{
    return kind == u"prominent button" ? QColor(Qt::white) : ZuveTheme::zuveBlue();
}

// How many pixels the focus changed, and the colour of the one it changed most.
struct Change {
    int pixels = 0;
    QColor strongest;
};

Change changed(const QImage& focused, const QImage& unfocused)
{
    Change change;
    int most = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const int d = painted::inkDistance(focused.pixel(x, y), unfocused.pixel(x, y));
            change.pixels += d > 60;
            if (d > most) {
                most = d;
                change.strongest = focused.pixelColor(x, y);
            }
        }
    return change;
}

const QStringList Kinds{QStringLiteral("bordered button"), QStringLiteral("prominent button"), QStringLiteral("symbol button"),
                        QStringLiteral("switch"), QStringLiteral("selected sidebar row"), QStringLiteral("puck row"),
                        QStringLiteral("start-up card")};
} // namespace

class FocusRingTest : public QObject {
    Q_OBJECT

private slots:
    void ringOnlyForTheKeyboard_data();
    void ringOnlyForTheKeyboard();
    void aClickTakesAKeyboardRingAway();
    void ringFadesWithTheCard();
};

void FocusRingTest::ringOnlyForTheKeyboard_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ring");
    for (const QString& kind : Kinds) {
        QTest::newRow(qPrintable(kind + QStringLiteral(", mouse click"))) << kind << QStringLiteral("click") << false;
        QTest::newRow(qPrintable(kind + QStringLiteral(", Tab"))) << kind << QStringLiteral("tab") << true;
        QTest::newRow(qPrintable(kind + QStringLiteral(", Backtab"))) << kind << QStringLiteral("backtab") << true;
        QTest::newRow(qPrintable(kind + QStringLiteral(", shortcut"))) << kind << QStringLiteral("shortcut") << true;
        QTest::newRow(qPrintable(kind + QStringLiteral(", moved by the program after a click")))
            << kind << QStringLiteral("program after click") << false;
        QTest::newRow(qPrintable(kind + QStringLiteral(", moved by the program after Tab")))
            << kind << QStringLiteral("program after tab") << true;
    }
}

// The focused control painted, against the same control painted without the focus: the ring's
// colour appears only when the keyboard brought the focus.
void FocusRingTest::ringOnlyForTheKeyboard()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(bool, ring);
    Host host(makeControl(kind));
    QWidget* control = host.control;
    if (how == u"click") {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    } else if (how == u"tab") {
        host.before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(host.before, Qt::Key_Tab);
    } else if (how == u"backtab") {
        host.after->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(host.after, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == u"shortcut") {
        // A label's mnemonic hands the focus to its buddy.
        auto* label = new QLabel(QStringLiteral("&Control"), &host.window);
        label->setBuddy(control);
        host.window.layout()->addWidget(label);
        label->show();
        QTest::mouseClick(host.before, Qt::LeftButton);
        QTest::keyClick(&host.window, Qt::Key_C, Qt::AltModifier);
    } else {
        // Away from the control first, by click or by Tab, then the program moves the focus to it.
        if (how == u"program after click") {
            QTest::mouseClick(host.before, Qt::LeftButton);
        } else {
            host.after->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(host.after, Qt::Key_Tab);
        }
        QVERIFY(!control->hasFocus());
        control->setFocus(Qt::OtherFocusReason);
    }
    QVERIFY2(control->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
    QCOMPARE(showsFocusRing(control), ring);
    const QImage focused = painted::pixelsOf(control);
    host.after->setFocus(Qt::OtherFocusReason);
    QVERIFY(!control->hasFocus());
    const QImage unfocused = painted::pixelsOf(control);

    if (ring) {
        // A line around the control, in the ring's colour where it is drawn fully.
        const Change change = changed(focused, unfocused);
        QVERIFY2(change.pixels >= 2 * control->height(), qPrintable(QString::number(change.pixels)));
        QVERIFY2(painted::close(change.strongest, ringColour(kind), 60), qPrintable(change.strongest.name()));
    } else {
        QCOMPARE(focused, unfocused);
    }
}

// A ring the keyboard put there goes with the next click, even one on the control itself.
void FocusRingTest::aClickTakesAKeyboardRingAway()
{
    Host host(makeControl(QStringLiteral("selected sidebar row")));
    QWidget* control = host.control;
    host.before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(control->hasFocus());
    const QImage ringed = painted::pixelsOf(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    QVERIFY(control->hasFocus());
    const QImage clicked = painted::pixelsOf(control);
    QVERIFY(changed(ringed, clicked).pixels >= 2 * control->height());
    control->clearFocus();
    QCOMPARE(clicked, painted::pixelsOf(control));
}

// A start-up card fading out takes its ring with it: the ring's strongest pixel, painted over black,
// dims by the card's opacity.
void FocusRingTest::ringFadesWithTheCard()
{
    Host host(makeControl(QStringLiteral("start-up card")));
    auto* card = static_cast<PuckCard*>(host.control);
    host.before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(showsFocusRing(card));

    // Where the ring is: the pixel it changes most at full opacity.
    const auto ringAt = [&](double opacity) {
        card->setOpacity(opacity);
        card->setFocus(Qt::TabFocusReason);
        const QImage focused = painted::pixelsOf(card);
        host.after->setFocus(Qt::TabFocusReason);
        const QImage unfocused = painted::pixelsOf(card);
        return std::pair{focused, unfocused};
    };
    const auto [full, fullBare] = ringAt(1.0);
    QPoint strongest;
    int most = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) {
            const int d = painted::inkDistance(full.pixel(x, y), fullBare.pixel(x, y));
            if (d > most) {
                most = d;
                strongest = {x, y};
            }
        }
    QVERIFY(painted::close(full.pixelColor(strongest), ZuveTheme::zuveBlue(), 60));
    for (const double opacity : {0.5, 0.2}) {
        const auto [faded, fadedBare] = ringAt(opacity);
        const double ratio = double(painted::inkDistance(faded.pixel(strongest), fadedBare.pixel(strongest))) / most;
        QVERIFY2(std::abs(ratio - opacity) < 0.1, qPrintable(QStringLiteral("ring at %1 for a card at %2").arg(ratio).arg(opacity)));
    }
}

QTEST_MAIN(FocusRingTest)
#include "test_focus_ring.moc"
