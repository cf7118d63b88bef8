/*
 * Builds the voice widgets: the permission gate, the listening pill, the microphone switch, the
 * status line under them, and the lock and sever buttons. Each widget keeps a reference to the
 * voice manager (the status line also to the caption), listens for its change signals, and
 * recomputes what it shows through the look functions of VoiceControlStates. Clicks go back to the
 * manager, and the widgets repaint from what it then reports. The manager and caption must outlive
 * these widgets, since only references to them are held.
 */
#include "VoiceControls.h"

#include "SoundSettings.h"
#include "VoiceCaption.h"
#include "VoiceControlStates.h"
#include "VoiceManager.h"

#include "kit/ButtonKeys.h"
#include "kit/FocusRing.h"
#include "kit/FrameClock.h"
#include "kit/Icons.h"
#include "kit/Material.h"
#include "kit/Resources.h"
#include "kit/Shadow.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

namespace zd {

namespace {

// Pill geometry in pixels: a label's pill is 14 + 8 + 8 + text advance + 14 wide, so 44 pixels
// plus the label, and 40 high.
constexpr int PillDot = 8;
constexpr int PillPadding = 14;
constexpr int PillSpacing = 8;
constexpr int PillHeight = 40;

QFont pillFont()
{
    return namedFont(ZuveFonts::SemiBold, 11, 2);
}

// The gate's buttons are translucent white with a lighter outline, 42 pixels high.
ButtonStyle gateButtonStyle()
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 12, 1.5);
    style.fill = rgb(1, 1, 1, 0.1);
    style.stroke = rgb(1, 1, 1, 0.35);
    style.padding = 20;
    style.height = 42;
    return style;
}

// The brand mark, fitted into 126 × 126 at the screen's pixel density and drawn at 92 %.
class BrandMark : public QWidget {
public:
    // The size is fixed at 126 × 126 whatever the image's own size; paintEvent fits the image into
    // it.
    explicit BrandMark(const QString& path, QWidget* parent) : QWidget(parent), m_image(path)
    {
        setFixedSize(126, 126);
    }
    // False when the image could not be read from the path; the gate then deletes the mark and
    // shows none.
    bool loaded() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        // Rescaling happens only on the first paint or when the pixel ratio changes, as on another
        // screen; at ratio 2 the image is fitted into 252 × 252 pixels and shown at 126 logical.
        if (m_scaled.isNull() || m_scaled.devicePixelRatio() != ratio) {
            m_scaled = m_image.scaled(QSize(126, 126) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.setOpacity(0.92);
        const QSizeF shown = m_scaled.deviceIndependentSize();
        // Keeping the aspect ratio can leave one side under 126, so the offsets centre the image
        // in the widget.
        painter.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_scaled);
    }

private:
    QImage m_image;
    QImage m_scaled;
};

} // namespace

PermissionGate::PermissionGate(VoiceManager& voice, QWidget* parent, std::function<void()> openSettings)
    : QWidget(parent), m_voice(voice), m_openSettings(std::move(openSettings))
{
    // With no function given, the button opens the desktop's sound settings.
    if (!m_openSettings)
        m_openSettings = [] { openSoundSettings(); };
    setAccessibleName(QCoreApplication::translate("Voice", "Microphone access"));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(20);

    // With no such resource, or an image that fails to load, the gate is laid out without its
    // mark.
    if (const auto path = resourcePath(QStringLiteral("rirorov_hq"), QStringLiteral("png"))) {
        auto* mark = new BrandMark(*path, this);
        if (mark->loaded())
            column->addWidget(mark, 0, Qt::AlignHCenter);
        else
            delete mark;
    }

    auto* title = new TextLabel(GateTexts::title(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(namedFont(ZuveFonts::SemiBold, 16, 6));
    setTextColour(title, rgb(1, 1, 1, 0.95));
    column->addWidget(title, 0, Qt::AlignHCenter);

    m_message = new TextLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    // Lines wrap at 440, centred; a wrapping label left to its own hint would wrap far sooner.
    m_message->setFixedWidth(440);
    QFont body = font();
    body.setPixelSize(13);
    m_message->setFont(body);
    setTextColour(m_message, rgb(1, 1, 1, 0.68));
    column->addWidget(m_message, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Every title the gate can show gets its button up front; follow then shows only those whose
    // text is among the titles gateContent returns, so these titles must match those texts
    // exactly.
    const auto add = [&](const QString& titleText, std::function<void()> action) {
        auto* button = new ZuveButton(titleText, gateButtonStyle(), this);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
        m_buttons << button;
    };
    add(GateTexts::grant(), [this] { m_voice.requestPermissionsEarly(); });
    // The waiting button asks again, but the manager returns at once once a request has been made,
    // so clicking it does nothing further.
    add(GateTexts::waiting(), [this] { m_voice.requestPermissionsEarly(); });
    add(GateTexts::openSettings(), [this] { m_openSettings(); });
    add(GateTexts::continueAfterEnabling(), [this] { m_voice.recheckPermissions(); });
    column->addLayout(row);
    column->setAlignment(row, Qt::AlignHCenter);

    // Each change of the permission state swaps the message and the visible buttons.
    connect(&m_voice, &VoiceManager::permStateChanged, this, &PermissionGate::follow);
    // Coming back from the sound settings needs no click.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_voice.recheckPermissions();
    });
    // The first follow gives the gate the state the manager holds now.
    follow();
}

void PermissionGate::follow()
{
    const GateContent content = gateContent(m_voice.permState());
    m_message->setText(content.message);
    // A centred item's height comes from its size hint, which knows nothing of the fixed width:
    // ask for every wrapped line.
    m_message->setMinimumHeight(m_message->heightForWidth(m_message->width()));
    for (ZuveButton* button : std::as_const(m_buttons))
        button->setVisible(content.buttons.contains(button->text()));
}

void PermissionGate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show asks: std::exchange returns the old false once and true after that.
    if (!std::exchange(m_asked, true))
        m_voice.requestPermissionsEarly();
}

void PermissionGate::paintEvent(QPaintEvent* event)
{
    // The gate is opaque black so the window behind it is hidden.
    QPainter(this).fillRect(event->rect(), Qt::black);
}

ListeningPill::ListeningPill(VoiceManager& voice, QWidget* parent) : QWidget(parent), m_voice(voice)
{
    setFixedHeight(PillHeight);
    // Turn, speech and microphone changes all go through stateChanged, since any of them can
    // change the label and so the width.
    connect(&m_voice, &VoiceManager::listeningChanged, this, &ListeningPill::stateChanged);
    connect(&m_voice, &VoiceManager::speakingChanged, this, &ListeningPill::stateChanged);
    connect(&m_voice, &VoiceManager::micStateChanged, this, &ListeningPill::stateChanged);
    // Only the dot follows the level: a small repaint, many times a second.
    connect(&m_voice, &VoiceManager::levelChanged, this, [this] {
        // While not listening, or while speaking, the dot's opacity does not follow the level, so
        // level changes are ignored; the one-pixel margin covers the antialiased edge.
        if (m_voice.listening() && !m_voice.speaking())
            update(dotRect().adjusted(-1, -1, 1, 1));
    });
    stateChanged();
}

void ListeningPill::stateChanged()
{
    const PillLook look = pillLook(m_voice.listening(), m_voice.speaking(), m_voice.level(), m_voice.micState());
    setAccessibleName(look.label);
    setAccessibleDescription(look.description);
    setToolTip(look.description);
    // updateGeometry is needed because sizeHint follows the current label.
    updateGeometry();
    update();
}

QSize ListeningPill::sizeHint() const
{
    // The label does not depend on the level, so the hint changes only with the turn or microphone
    // state.
    const QString label = pillLook(m_voice.listening(), m_voice.speaking(), m_voice.level(), m_voice.micState()).label;
    return {widthFor(label), PillHeight};
}

int ListeningPill::widthFor(const QString& label) const
{
    // For example, a label 60 pixels wide gives 14 + 8 + 8 + 60 + 14 = 104.
    return PillPadding + PillDot + PillSpacing + QFontMetrics(pillFont()).horizontalAdvance(label) + PillPadding;
}

int ListeningPill::widestWidth() const
{
    int widest = 0;
    // All twelve combinations of speaking, listening and microphone state are measured; the level
    // is passed as 0 because no label depends on it.
    for (const bool speaking : {false, true})
        for (const bool listening : {false, true})
            for (const MicState mic : {MicState::Ready, MicState::Off, MicState::Missing})
                widest = std::max(widest, widthFor(pillLook(listening, speaking, 0, mic).label));
    return widest;
}

QRect ListeningPill::dotRect() const
{
    // The dot is centred vertically: at a height of 40 its top is at 16.
    return {PillPadding, (height() - PillDot) / 2, PillDot, PillDot};
}

void ListeningPill::paintEvent(QPaintEvent*)
{
    const PillLook look = pillLook(m_voice.listening(), m_voice.speaking(), m_voice.level(), m_voice.micState());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels instead of clipping its
    // outer half.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ultraThinMaterial());
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setBrush(Qt::NoBrush);
    // The outline is 40 % of the look's own alpha: a colour at alpha 0.5 gives an outline at 0.2.
    painter.setPen(QPen(withOpacity(look.colour, look.colour.alphaF() * 0.4), 1));
    painter.drawRoundedRect(capsule, radius, radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.setOpacity(look.dotOpacity);
    painter.drawEllipse(dotRect());
    painter.setOpacity(1);

    painter.setFont(pillFont());
    painter.setPen(look.colour);
    // The text starts after the dot and spacing: the dot's right edge is 21, so x is 30, and the
    // width left over is the widget's width minus 43.
    const QRect text(dotRect().right() + 1 + PillSpacing, 0, width() - dotRect().right() - PillSpacing - PillPadding,
                     height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, look.label);
}

MicToggle::MicToggle(VoiceManager& voice, QWidget* parent) : QAbstractButton(parent), m_voice(voice)
{
    // Checkable so that its checked state can show the voice being on; follow sets it from the
    // manager.
    setCheckable(true);
    setAccessibleName(PillTexts::micToggleName());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    // The voice manager decides; the button only shows what it decided.
    connect(this, &QAbstractButton::clicked, this, [this] { m_voice.setVoiceOn(!m_voice.voiceOn()); });
    // setVoiceOn emits micStateChanged whenever it changes the setting, so this one signal keeps
    // the button in step.
    connect(&m_voice, &VoiceManager::micStateChanged, this, &MicToggle::follow);
    follow();
}

void MicToggle::follow()
{
    setChecked(m_voice.voiceOn());
    const MicToggleLook look = micToggleLook(m_voice.voiceOn());
    setToolTip(look.toolTip);
    setAccessibleDescription(look.toolTip);
    update();
}

void MicToggle::keyPressEvent(QKeyEvent* event)
{
    // Keys that pressOnEnter does not handle fall back to the button's usual handling.
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void MicToggle::paintEvent(QPaintEvent*)
{
    const MicToggleLook look = micToggleLook(m_voice.voiceOn());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ultraThinMaterial());
    painter.drawEllipse(circle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(look.colour, look.colour.alphaF() * 0.4), 1));
    painter.drawEllipse(circle);
    // Only the symbol dims while pressed; the circle and its outline keep their strength.
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    painter.setFont(iconFont(18));
    painter.setPen(look.colour);
    painter.drawText(rect(), Qt::AlignCenter, look.ligature);
    painter.setOpacity(1);
    if (showsFocusRing(this))
        paintFocusRing(painter, rect(), height() / 2.0);
}

VoiceStatusLine::VoiceStatusLine(VoiceManager& voice, VoiceCaption& caption, QWidget* parent)
    : QWidget(parent), m_voice(voice), m_caption(caption)
{
    // The line lets mouse events through to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    // The height is fixed at one line of the 12-pixel font plus 4 pixels.
    setFixedHeight(QFontMetrics(font).height() + 4);
    connect(&m_voice, &VoiceManager::micStateChanged, this, &VoiceStatusLine::follow);
    connect(&m_caption, &VoiceCaption::changed, this, &VoiceStatusLine::follow);
    follow();
}

QString VoiceStatusLine::text() const
{
    // Empty when the microphone is present and there is no caption, or the caption has faded to
    // nothing.
    return voiceLineLook(m_voice.micState(), m_caption.kind(), m_caption.words(), m_caption.opacity()).text;
}

QSize VoiceStatusLine::sizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2, height()};
}

void VoiceStatusLine::follow()
{
    const QString line = text();
    // It has changed if the text differs or the visibility must flip: a visible line whose text
    // became empty counts, since isEmpty() equals isVisible().
    const bool changed = line != accessibleName() || line.isEmpty() == isVisible();
    setAccessibleName(line);
    setVisible(!line.isEmpty());
    // Only the fade changes from frame to frame; the rest of the time nothing needs repainting.
    if (m_caption.fading() && m_voice.micState() != MicState::Missing)
        FrameClock::current().attach(this, 30);
    else
        FrameClock::current().detach(this);
    update();
    // contentChanged fires only when the text or visibility changed, not on every fade step.
    if (changed)
        emit contentChanged();
}

void VoiceStatusLine::paintEvent(QPaintEvent* event)
{
    const VoiceLineLook look =
        voiceLineLook(m_voice.micState(), m_caption.kind(), m_caption.words(), m_caption.opacity());
    if (look.text.isEmpty())
        return;
    // Laid out once per line and copied: the background moves under it all the time.
    m_picture.paint(this, event, std::tuple{look.text, look.colour.rgba(), look.opacity, font().key()}, [&](QPainter& painter) {
        painter.setOpacity(look.opacity);
        painter.setPen(look.colour);
        painter.setFont(font());
        // Plain text, one line: drawText never reads markup, and the caption has no line breaks.
        const QString shown = QFontMetrics(font()).elidedText(look.text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    });
}

QWidget* makeLockButton(std::function<void()> action, QWidget* parent)
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 12, 3);
    style.symbol = QStringLiteral("lock.fill");
    // The lock button is filled with the danger colour and given a matching shadow behind it.
    style.fill = withOpacity(Zuve::danger(), 0.92);
    style.padding = 18;
    auto* button = new ZuveButton(QCoreApplication::translate("Voice", "LOCK"), style, parent);
    new ShadowBehind(button, {withOpacity(Zuve::danger(), 0.55), 11, {0, 0}, 20});
    // The button is the connection's context, so the action is dropped together with the button.
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

QWidget* makeSeverButton(std::function<void()> action, QWidget* parent)
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 11, 2);
    // Unlike the lock button, the sever button is outlined in the danger colour and uses the
    // material background instead of a solid fill.
    style.foreground = Zuve::danger();
    style.symbol = QStringLiteral("bolt.horizontal.circle.fill");
    style.stroke = withOpacity(Zuve::danger(), 0.5);
    style.material = true;
    auto* button = new ZuveButton(QCoreApplication::translate("Voice", "SEVER LINK"), style, parent);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

} // namespace zd
