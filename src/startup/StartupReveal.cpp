#include "StartupReveal.h"

#include "BrandRing.h"
#include "CentreStage.h"
#include "Connectors.h"
#include "PuckCard.h"
#include "RevealColours.h"
#include "RevealHeader.h"
#include "StartupAudio.h"
#include "StartupPictures.h"
#include "StartupText.h"

#include "kit/WindowPainting.h"
#include "kit/ZuveButton.h"
#include "link/BluetoothManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>

#include <ctime>

namespace zd {

using reveal::Phase;

namespace {
// Off unless asked for (QT_LOGGING_RULES="zd.startup.debug=true"): when the first frame was
// painted, to measure how long the program takes to show something.
Q_LOGGING_CATEGORY(startupLog, "zd.startup", QtWarningMsg)

constexpr int WindowMargin = 8;

bool showsCards(Phase phase)
{
    return phase == Phase::Choosing || phase == Phase::Connecting;
}
} // namespace

StartupReveal::StartupReveal(BluetoothManager& bt, std::function<void()> onDone, QWidget* parent)
    : StartupReveal(bt, std::move(onDone), makeStartupAudio(), parent)
{
}

StartupReveal::StartupReveal(BluetoothManager& bt, std::function<void()> onDone, std::unique_ptr<StartupAudio> audio,
                             QWidget* parent)
    : AnimatedWidget(FrameClock::DisplayRate, parent),
      m_audio(std::move(audio)),
      m_sequence(std::make_unique<RevealSequence>(bt, clock(), *m_audio, std::move(onDone)))
{
    setAccessibleName(QCoreApplication::translate("Startup", "Start-up"));
    for (const QString& picture : {QStringLiteral("rirorov_hq"), QStringLiteral("puck_pearl"), QStringLiteral("puck_onyx")})
        preloadPicture(picture);
    connect(m_sequence.get(), &RevealSequence::phaseChanged, this, [this] {
        syncCards();
        syncContinue();
        syncDescription();
        update();
    });
    connect(m_sequence.get(), &RevealSequence::wordsChanged, this, [this] {
        syncDescription();
        update();
    });
    connect(m_sequence.get(), &RevealSequence::continueOfferedChanged, this, &StartupReveal::syncContinue);
    connect(m_sequence.get(), &RevealSequence::fadingOutChanged, this, [this] {
        syncCards();
        syncContinue();
    });
    connect(m_sequence.get(), &RevealSequence::pucksChanged, this, [this] {
        syncCards();
        update();
    });
}

StartupReveal::~StartupReveal()
{
    // The sequence's steps call into the audio: it goes first.
    m_sequence.reset();
}

QList<PuckCard*> StartupReveal::cards() const
{
    QList<PuckCard*> shown;
    for (PuckCard* card : m_cards)
        if (card && !card->isHidden())
            shown.append(card);
    return shown;
}

QRect StartupReveal::cardGeometry(int k) const
{
    const QSize card = PuckCard::cardSize();
    const QPointF at = reveal::cardCentre(size(), k);
    QRect r(QPoint(int(std::lround(at.x() - card.width() / 2.0)), int(std::lround(at.y() - card.height() / 2.0))), card);
    // The glow margin may leave the window; the card itself stays inside it.
    const int inner = int(PuckCard::Margin) - WindowMargin;
    r.moveTop(std::max(r.top(), -inner));
    r.moveBottom(std::min(r.bottom(), height() - 1 + inner));
    r.moveLeft(std::max(r.left(), -inner));
    r.moveRight(std::min(r.right(), width() - 1 + inner));
    return r;
}

QAbstractButton* StartupReveal::continueControl() const
{
    return m_continue && !m_continue->isHidden() ? m_continue : nullptr;
}

void StartupReveal::syncContinue()
{
    const RevealSequence& s = *m_sequence;
    const bool shown = s.continueOffered() && s.phase() == Phase::Choosing && !s.fadingOut();
    if (!m_continue && !shown)
        return;
    if (!m_continue) {
        ButtonStyle style = borderedButton(startupFont(11, 1));
        style.foreground = reveal::CR_AMBER();
        style.stroke = withOpacity(reveal::CR_AMBER(), 0.55);
        style.fill = rgb(0, 0, 0, 0.55);
        style.height = 36;
        style.padding = 20;
        style.corner = -1;
        m_continue = new ZuveButton(reveal::continueWithoutPuck(), style, this);
        m_continue->setCursor(Qt::PointingHandCursor);
        connect(m_continue, &QAbstractButton::clicked, this, [this] { m_sequence->continueWithoutPuck(); });
    }
    m_continue->setGeometry(continueControlArea(size(), m_continue->sizeHint()).toAlignedRect());
    m_continue->setVisible(shown);
}

void StartupReveal::syncDescription()
{
    setAccessibleDescription(m_sequence->headerWords());
}

void StartupReveal::syncCards()
{
    const Phase phase = m_sequence->phase();
    const QList<reveal::DetectedPuck> pucks = m_sequence->pucks();
    const double opacity = m_sequence->screenOpacity() * reveal::cardsOpacity(m_sequence->tp());
    for (int k = 0; k < reveal::MaxCards; ++k) {
        PuckCard*& card = m_cards[size_t(k)];
        const bool shown = showsCards(phase) && k < pucks.size();
        if (!card && !shown)
            continue;
        if (!card) {
            // Made in list order, so Tab goes from card to card in that order.
            card = new PuckCard(this);
            connect(card, &QAbstractButton::clicked, this, [this, k] { m_sequence->choose(k); });
        }
        if (shown) {
            card->setPuck(pucks[k]);
            card->setState(reveal::cardState(phase, m_sequence->selected(), k));
            card->setOpacity(opacity);
            card->setGeometry(cardGeometry(k));
            // A screen fading out offers no choice; its cards fade with it.
            card->setEnabled(!m_sequence->fadingOut());
        }
        card->setVisible(shown);
    }
}

void StartupReveal::showEvent(QShowEvent* event)
{
    AnimatedWidget::showEvent(event);
    if (!event->spontaneous())
        m_sequence->start();
}

void StartupReveal::resizeEvent(QResizeEvent* event)
{
    AnimatedWidget::resizeEvent(event);
    syncCards();
    syncContinue();
}

void StartupReveal::advanceFrame()
{
    syncCards();
    // Whole, the screen hides everything under it, which then need not be drawn.
    setAttribute(Qt::WA_OpaquePaintEvent, m_sequence->screenOpacity() >= 1);
    update(movingRegion());
}

QRegion StartupReveal::movingRegion() const
{
    const RevealSequence& s = *m_sequence;
    if (s.screenOpacity() < 1 || s.fadingOut())
        return rect();
    const Phase phase = s.phase();
    QRegion moving = revealHeaderBounds(size()).toAlignedRect();
    if (phase == Phase::Initializing)
        moving += brandRingSquare(size()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (showsCards(phase))
        moving += connectorsBounds(size(), int(s.pucks().size())).toAlignedRect();
    if (phase == Phase::Choosing && s.searchWords().spinner)
        moving += searchBounds(size()).toAlignedRect();
    moving += centreStageBounds(size(), phase).toAlignedRect();
    return moving;
}

void StartupReveal::paintEvent(QPaintEvent* event)
{
    const RevealSequence& s = *m_sequence;
    const double t = s.t();
    const double tp = s.tp();
    const Phase phase = s.phase();
    const QSizeF area = size();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The whole screen fades, its black field too: the window's background shows through at first.
    const double opacity = s.screenOpacity();
    painter.setOpacity(opacity);
    painter.fillRect(rect(), Qt::black);
    // Below half a step of 8-bit colour nothing would show; the first frames are that faint. The
    // window's very first frame is no more than the black field, a few milliseconds into its fade:
    // the fonts and pictures the rest needs are not loaded until that frame is out.
    const bool firstOnScreen = !m_painted && paintsTheWindow(*this, painter);
    if (opacity >= 0.5 / 255 && !firstOnScreen) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity * reveal::ringOpacity(phase));
        const QImage mark = fittedPicture(QStringLiteral("rirorov_hq"), brandRingSquare(area).size(), devicePixelRatioF());
        drawBrandRing(painter, area, mark, reveal::wipeDegrees(reveal::wipeProgress(phase, t)));

        painter.setOpacity(opacity);
        drawCentreStage(painter, area, phase, tp);
        const int pucks = int(s.pucks().size());
        if (showsCards(phase)) {
            // A line running into its card stops where the card's name and signal are written.
            QRegion lines = event->region();
            for (PuckCard* card : cards())
                lines -= PuckCard::textArea().translated(card->pos());
            painter.save();
            painter.setClipRegion(lines);
            painter.setOpacity(opacity * reveal::connectorsOpacity(tp));
            drawConnectors(painter, area, pucks, phase, s.selected(), t);
            painter.restore();
        }
        if (phase == Phase::Choosing)
            drawSearch(painter, area, t, s.searchWords());
        drawRevealHeader(painter, s.header(), t);
        drawBuildLabel(painter, area);
    }
    if (!m_painted) {
        m_painted = true;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        qCDebug(startupLog, "first start-up frame painted at %.6f after %.0f ms of main-thread processor time",
                double(QDateTime::currentMSecsSinceEpoch()) / 1000, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
        // The sound system starts once the first frame is out.
        QTimer::singleShot(0, this, [this] { m_audio->allowLoading(); });
    }
}

} // namespace zd
