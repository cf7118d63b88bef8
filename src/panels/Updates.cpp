/*
 * Builds the Updates page: a CHECK button in the header, then a glass panel holding a hidden check
 * report and one PatchRow per entry of knownPatches. Each row enables its install button through
 * canInstall and explains a disabled one with installHint. The view's parameterless followLink,
 * connected to BluetoothManager::stateChanged, reads the link state again and passes it to every
 * row. The CHECK handler reads the state and the clock at click time, while the install and notes
 * buttons only reveal text prepared in the row's constructor.
 */
#include "Updates.h"

#include "PanelText.h"
#include "SymbolView.h"

#include "link/BluetoothManager.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace zd {

QList<Patch> knownPatches()
{
    // The names and summaries are marked with QT_TRANSLATE_NOOP for extraction and translated here
    // at run time; versions and sizes stay as written.
    const auto patch = [](const char* name, const char* version, const char* size, const char* summary) {
        // Each call makes a fresh random UUID per patch, so lists from two calls never carry the
        // same ids.
        return Patch{QUuid::createUuid(), QCoreApplication::translate("Panels", name), QString::fromUtf8(version),
                     QString::fromUtf8(size), QCoreApplication::translate("Panels", summary)};
    };
    return {
        patch(QT_TRANSLATE_NOOP("Panels", "Zuve Core"), "1.1.2", "18 MB", QT_TRANSLATE_NOOP("Panels", "BLE transfer stability and discovery hardening.")),
        patch(QT_TRANSLATE_NOOP("Panels", "Speech Models"), "v3", "92 MB", QT_TRANSLATE_NOOP("Panels", "Improved diarization and noise robustness.")),
        patch(QT_TRANSLATE_NOOP("Panels", "RAG Index"), "0.9.7", "7 MB", QT_TRANSLATE_NOOP("Panels", "Faster ingestion, lower memory footprint.")),
    };
}

bool canInstall(const LinkState& state)
{
    return state.is(LinkState::Kind::Connected);
}

QString checkReport(const LinkState& state, const QDateTime& checkedAt)
{
    if (!state.is(LinkState::Kind::Connected))
        return QCoreApplication::translate("Panels", "Not checked — no puck connected. Connect one and check again.");
    return QCoreApplication::translate("Panels", "Checked at %1. The patches listed are the newest known.")
        .arg(QLocale::c().toString(checkedAt.toLocalTime().time(), QStringLiteral("HH:mm")));
}

QString installHint(const LinkState& state)
{
    using Kind = LinkState::Kind;
    switch (state.kind()) {
    case Kind::Connected:
        // An empty hint clears the tooltip and the description once the puck connects.
        return {};
    case Kind::Connecting:
    case Kind::Discovering:
        return QCoreApplication::translate("Panels", "Wait until the puck is connected to install updates");
    case Kind::BluetoothOff:
        return QCoreApplication::translate("Panels", "Turn Bluetooth on and connect a puck to install updates");
    case Kind::BluetoothUnavailable:
        return QCoreApplication::translate("Panels", "Bluetooth cannot be used here, so no puck can take updates");
    // Any other kind falls here.
    default:
        return QCoreApplication::translate("Panels", "Connect a puck to install updates");
    }
}

QString releaseNotes(const Patch& patch)
{
    return QStringLiteral("%1 %2 (%3): %4").arg(patch.name, patch.version, patch.size, patch.summary);
}

QString installReport()
{
    return QCoreApplication::translate("Panels", "This puck offers no installer over the link yet. Nothing was sent.");
}

namespace {
const TextStyle& buttonText()
{
    // The style is built once, on first use, and shared by every row's buttons.
    static const TextStyle style = zuveLabel(11);
    return style;
}

QLabel* answerLabel(QWidget* parent)
{
    QLabel* label = styledLabel({}, zuveBody(12), ZuveTheme::textPrimary(), parent);
    label->setWordWrap(true);
    // Answer labels start hidden and appear only when their button or the check reveals them.
    label->hide();
    return label;
}
} // namespace

PatchRow::PatchRow(const Patch& patch, const LinkState& state, QWidget* parent) : RowCard(0.04, 14, 14, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* seal = new SymbolView(QStringLiteral("checkmark.seal.fill"), 18, ZuveTheme::zuveBlue(), this);
    // The 40% blue underlay fills the seal's cut-out check.
    seal->setUnderlay(withOpacity(ZuveTheme::zuveBlue(), 0.4));
    row->addWidget(seal, 0, Qt::AlignTop);

    auto* stack = new QVBoxLayout;
    stack->setSpacing(6);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    // The name is upper-cased and followed by two spaces and the version, as in "ZUVE CORE
    // 1.1.2".
    titleLine->addWidget(styledLabel(patch.name.toUpper() + QStringLiteral("  ") + patch.version,
                                     {systemFont(13, QFont::Medium, 0.6)}, ZuveTheme::textPrimary(), this));
    // Baseline alignment keeps the smaller size text on the title's baseline.
    titleLine->addWidget(styledLabel(patch.size, {systemFont(11)}, ZuveTheme::textFaint(), this), 0, Qt::AlignBaseline);
    titleLine->addStretch(1);
    stack->addLayout(titleLine);
    QLabel* summary = styledLabel(patch.summary, zuveBody(12), ZuveTheme::textDim(), this);
    summary->setWordWrap(true);
    stack->addWidget(summary);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_install = new ZuveButton(QCoreApplication::translate("Panels", "INSTALL VIA BLUETOOTH"),
                               prominentButton(buttonText().font, ZuveTheme::zuveBlue()), this);
    // Three rows carry the same buttons: the name says which patch each one is for.
    m_install->setAccessibleName(QCoreApplication::translate("Panels", "INSTALL VIA BLUETOOTH (%1)").arg(patch.name));
    m_notes = new ZuveButton(QCoreApplication::translate("Panels", "RELEASE NOTES"), borderedButton(buttonText().font), this);
    m_notes->setAccessibleName(QCoreApplication::translate("Panels", "RELEASE NOTES (%1)").arg(patch.name));
    buttons->addWidget(m_install);
    buttons->addWidget(m_notes);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    m_notesText = answerLabel(this);
    m_notesText->setText(releaseNotes(patch));
    stack->addWidget(m_notesText);
    m_installText = answerLabel(this);
    m_installText->setText(installReport());
    stack->addWidget(m_installText);
    row->addLayout(stack, 1);

    // The notes toggle on each click, while the install report stays shown once it has appeared.
    connect(m_notes, &ZuveButton::clicked, this, [this] { m_notesText->setVisible(m_notesText->isHidden()); });
    connect(m_install, &ZuveButton::clicked, m_installText, &QLabel::show);
    // The state is applied once here, so a row built while no puck is connected starts disabled
    // before any stateChanged arrives.
    followLink(state);
}

void PatchRow::followLink(const LinkState& state)
{
    m_install->setEnabled(canInstall(state));
    // A disabled control still shows its tooltip, and is still read out.
    const QString hint = installHint(state);
    m_install->setToolTip(hint);
    m_install->setAccessibleDescription(hint);
}

UpdatesView::UpdatesView(BluetoothManager& bt, Clock& clock, QWidget* parent)
    : PanelPage(QCoreApplication::translate("Panels", "Updates"), QCoreApplication::translate("Panels", "Signed software patches. Pushed to the puck over BLE."), parent),
      m_bt(bt), m_clock(clock), m_patches(knownPatches())
{
    m_check = new ZuveButton(QCoreApplication::translate("Panels", "CHECK"),
                             prominentButton(zuveLabel(12).font, ZuveTheme::zuveBlue(), QStringLiteral("arrow.clockwise")));
    // m_check is created without a parent; setHeaderControl reparents it into the page's content.
    setHeaderControl(m_check);

    auto* panel = new ZuveGlass(18, content());
    auto* list = new QVBoxLayout(panel);
    list->setContentsMargins(0, 0, 0, 0); // the glass pads its content itself
    list->setSpacing(10);
    m_checkText = answerLabel(panel);
    setTextColour(m_checkText, ZuveTheme::textDim());
    list->addWidget(m_checkText);
    for (const Patch& patch : m_patches) {
        auto* row = new PatchRow(patch, bt.state(), panel);
        list->addWidget(row);
        m_rows.append(row);
    }
    column()->addWidget(panel);
    column()->addStretch(1);

    connect(m_check, &ZuveButton::clicked, this, [this] {
        // The state and time are read at the click, so a report already shown stays as it is after
        // a later disconnect until CHECK is pressed again.
        m_checkText->setText(checkReport(m_bt.state(), m_clock.now()));
        m_checkText->show();
    });
    // The signal goes to the parameterless followLink, which reads m_bt.state() afresh and hands
    // it to each row.
    connect(&bt, &BluetoothManager::stateChanged, this, &UpdatesView::followLink);
}

void UpdatesView::followLink()
{
    for (PatchRow* row : m_rows)
        row->followLink(m_bt.state());
}

} // namespace zd
