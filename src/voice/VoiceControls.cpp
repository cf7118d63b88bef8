#include "VoiceControls.h"

#include "VoiceManager.h"

#include "kit/ZuveButton.h"
#include "kit/Material.h"
#include "kit/Shadow.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zd {

PermissionGate::PermissionGate(VoiceManager& voice, QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(20);
    auto* title = new QLabel(QStringLiteral("ZUVE CONNECT"), this);
    title->setFont(namedFont(ZuveFonts::SemiBold, 16, 6));
    setTextColour(title, rgb(1, 1, 1, 0.95));
    column->addWidget(title, 0, Qt::AlignHCenter);
    ButtonStyle grantStyle;
    grantStyle.font = namedFont(ZuveFonts::SemiBold, 12, 1.5);
    grantStyle.fill = rgb(1, 1, 1, 0.1);
    grantStyle.stroke = rgb(1, 1, 1, 0.35);
    grantStyle.padding = 20;
    grantStyle.height = 42;
    auto* grant = new ZuveButton(QStringLiteral("Grant access"), grantStyle, this);
    connect(grant, &QAbstractButton::clicked, &voice, [&voice] { voice.requestPermissionsEarly(); });
    column->addWidget(grant, 0, Qt::AlignHCenter);
}

ListeningPill::ListeningPill(VoiceManager&, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* dot = new QLabel(this);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: rgba(255,255,255,128); border-radius: 4px;"));
    row->addWidget(dot);
    auto* label = new QLabel(QStringLiteral("IDLE"), this);
    label->setFont(namedFont(ZuveFonts::SemiBold, 11, 2));
    setTextColour(label, rgb(1, 1, 1, 0.5));
    row->addWidget(label);
    setFixedHeight(40);
    setAccessibleName(QStringLiteral("IDLE"));
}

void ListeningPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(ultraThinMaterial());
    painter.setPen(QPen(rgb(1, 1, 1, 0.5 * 0.4), 1));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

QWidget* makeLockButton(std::function<void()> action, QWidget* parent)
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 12, 3);
    style.symbol = QStringLiteral("lock.fill");
    style.fill = withOpacity(Zuve::danger(), 0.92);
    style.padding = 18;
    auto* button = new ZuveButton(QStringLiteral("LOCK"), style, parent);
    new ShadowBehind(button, {withOpacity(Zuve::danger(), 0.55), 11, {0, 0}, 20});
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

QWidget* makeSeverButton(std::function<void()> action, QWidget* parent)
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 11, 2);
    style.foreground = Zuve::danger();
    style.symbol = QStringLiteral("bolt.horizontal.circle.fill");
    style.stroke = withOpacity(Zuve::danger(), 0.5);
    style.material = true;
    auto* button = new ZuveButton(QStringLiteral("SEVER LINK"), style, parent);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

} // namespace zd
