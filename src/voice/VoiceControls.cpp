#include "VoiceControls.h"

#include "VoiceManager.h"

#include "kit/CapsuleButton.h"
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
    auto* grant = new CapsuleButton(QStringLiteral("Grant access"),
                                    {{}, 14, namedFont(ZuveFonts::SemiBold, 12, 1.5), Qt::white, rgb(1, 1, 1, 0.1),
                                     rgb(1, 1, 1, 0.35), 1, false, 20, 42},
                                    this);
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
    auto* button = new CapsuleButton(QStringLiteral("LOCK"),
                                     {QStringLiteral("lock.fill"), 14, namedFont(ZuveFonts::SemiBold, 12, 3), Qt::white,
                                      withOpacity(Zuve::danger(), 0.92), Qt::transparent, 1, false, 18, 40},
                                     parent);
    new ShadowBehind(button, {withOpacity(Zuve::danger(), 0.55), 11, {0, 0}, 20});
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

QWidget* makeSeverButton(std::function<void()> action, QWidget* parent)
{
    auto* button = new CapsuleButton(QStringLiteral("SEVER LINK"),
                                     {QStringLiteral("bolt.horizontal.circle.fill"), 14, namedFont(ZuveFonts::SemiBold, 11, 2),
                                      Zuve::danger(), Qt::transparent, withOpacity(Zuve::danger(), 0.5), 1, true, 14, 40},
                                     parent);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

} // namespace zd
