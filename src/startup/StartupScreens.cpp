/*
 * Builds the dark full-window screens from a centred column of headings and outlined buttons: a
 * start-up list of up to three discovered devices with a CONTINUE button, a lock screen with an
 * unlock button, and a vault that closes itself 3.2 seconds after it is shown. Each screen hands
 * control back only by calling the function it was given.
 */
#include "StartupScreens.h"

#include "link/BluetoothManager.h"
#include "kit/ZuveButton.h"
#include "kit/FrameClock.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zd {

namespace {
// Autofill must be on, or the widget does not paint the Window colour set in its palette.
void paintSolid(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// Plain-text format means any markup in `text` is shown literally rather than interpreted.
QLabel* heading(const QString& text, double size, double tracking, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(namedFont(ZuveFonts::SemiBold, size, tracking));
    setTextColour(label, colour);
    return label;
}

// The shared button style has its border at 60% of the text colour's opacity and is 44 pixels
// high.
ZuveButton* outlinedButton(const QString& text, const QColor& colour, QWidget* parent)
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 12, 2);
    style.foreground = colour;
    style.stroke = withOpacity(colour, 0.6);
    style.strokeWidth = 1.5;
    style.material = true;
    style.padding = 22;
    style.height = 44;
    return new ZuveButton(text, style, parent);
}
} // namespace

StartupReveal::StartupReveal(BluetoothManager& bt, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_bt(bt), m_onDone(std::move(onDone))
{
    paintSolid(this, Qt::black);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(18);
    column->addWidget(heading(QStringLiteral("ZUVE CONNECT"), 16, 6, Qt::white, this), 0, Qt::AlignHCenter);
    column->addWidget(heading(QStringLiteral("START-UP REVEAL · PLACEHOLDER"), 10, 3, ZuveTheme::textFaint(), this), 0,
                      Qt::AlignHCenter);
    // The device buttons get their own layout between the headings and CONTINUE, so showDevices
    // can empty and refill it without touching the rest.
    m_devices = new QVBoxLayout;
    m_devices->setSpacing(10);
    column->addLayout(m_devices);
    auto* skip = outlinedButton(QStringLiteral("CONTINUE"), ZuveTheme::textDim(), this);
    connect(skip, &QAbstractButton::clicked, this, [this] { m_onDone(); });
    column->addWidget(skip, 0, Qt::AlignHCenter);
    // The list is rebuilt on every change to the manager's devices, and once now for those already
    // known.
    connect(&m_bt, &BluetoothManager::devicesChanged, this, &StartupReveal::showDevices);
    showDevices();
}

void StartupReveal::showDevices()
{
    // Each item's widget is deleted along with the item, so no button from an earlier list
    // remains.
    while (QLayoutItem* item = m_devices->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Only the first three devices are shown, in the manager's order; five listed devices give
    // three buttons.
    const QList<ZuveDevice> devices = m_bt.devices().mid(0, 3);
    for (const ZuveDevice& device : devices) {
        auto* button = outlinedButton(device.name, ZuveTheme::zuveBlue(), this);
        // The device is captured by value, so the button selects the device it was made for. A
        // click selects it, starts connecting and leaves at once without waiting for the result.
        connect(button, &QAbstractButton::clicked, this, [this, device] {
            m_bt.select(device);
            m_bt.connectSelected();
            m_onDone();
        });
        m_devices->addWidget(button, 0, Qt::AlignHCenter);
    }
}

LockScreen::LockScreen(std::function<void()> onUnlock, QWidget* parent) : QWidget(parent)
{
    paintSolid(this, rgb(0.04, 0.012, 0.02));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(16);
    column->addWidget(heading(QStringLiteral("SECURED"), 30, 10, Qt::white, this), 0, Qt::AlignHCenter);
    column->addWidget(heading(QStringLiteral("MICROPHONE & SPEAKER OFF · NOTHING IS HEARD"), 12, 3,
                              withOpacity(Zuve::ember(), 0.75), this),
                      0, Qt::AlignHCenter);
    ButtonStyle unlockStyle;
    unlockStyle.font = namedFont(ZuveFonts::SemiBold, 13, 3);
    unlockStyle.symbol = QStringLiteral("lock.open.fill");
    unlockStyle.symbolSize = 16;
    unlockStyle.stroke = withOpacity(Zuve::danger(), 0.7);
    unlockStyle.strokeWidth = 1.5;
    unlockStyle.material = true;
    unlockStyle.padding = 26;
    unlockStyle.height = 48;
    auto* unlock = new ZuveButton(QStringLiteral("UNLOCK & RESUME"), unlockStyle, this);
    connect(unlock, &QAbstractButton::clicked, this, [onUnlock = std::move(onUnlock)] { onUnlock(); });
    column->addSpacing(12);
    column->addWidget(unlock, 0, Qt::AlignHCenter);
}

DisconnectVault::DisconnectVault(std::function<void()> onClosed, QWidget* parent)
    : QWidget(parent), m_onClosed(std::move(onClosed))
{
    paintSolid(this, Qt::black);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(heading(QStringLiteral("LINK SEVERED"), 16, 6, Zuve::danger(), this), 0, Qt::AlignHCenter);
}

void DisconnectVault::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the program asked for starts the countdown; spontaneous shows from the window
    // system do not.
    if (event->spontaneous())
        return;
    // Not cancelled when the vault goes away earlier; the window checks its own state.
    FrameClock::current().clock().after(3.2, this, [this] { m_onClosed(); });
}

} // namespace zd
