/*
 * Builds the Data Security page: a row of three glass posture cards from postureCards, then one
 * PolicyRow per entry of policyRows. Each PolicyRowData carries a pointer to a bool member of
 * SecurityPolicies, and that pointer is used twice. It reads the view's m_policies for the
 * switch's starting position, and in the toggled handler it writes the new position back into the
 * same field. Switch changes touch only m_policies; nothing else is told of them.
 */
#include "DataSecurity.h"

#include "PanelText.h"
#include "SymbolView.h"

#include "kit/ZuveGlass.h"
#include "kit/ZuveSwitch.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zd {

QList<PostureCard> postureCards()
{
    return {
        {QStringLiteral("lock.shield.fill"), QCoreApplication::translate("Panels", "Local Only"),
         QCoreApplication::translate("Panels", "All inference, audio, and memory stay on the puck."), ZuveTheme::okGreen()},
        // FileVault exists only on a Mac; the puck's volumes are encrypted by its own Linux, so
        // the card names the encryption that really stands behind them.
        {QStringLiteral("key.horizontal.fill"), QCoreApplication::translate("Panels", "Encrypted Storage"),
         QCoreApplication::translate("Panels", "LUKS-backed volumes; per-key envelope."), ZuveTheme::zuveBlue()},
        {QStringLiteral("antenna.radiowaves.left.and.right.slash"), QCoreApplication::translate("Panels", "Zero Telemetry"),
         QCoreApplication::translate("Panels", "No external phone-home. Logs stay device-local."), ZuveTheme::warnAmber()},
    };
}

// Entry order here is the order the switches appear on the page; each entry's member pointer, not
// its position, decides which SecurityPolicies field it reads and writes.
QList<PolicyRowData> policyRows()
{
    return {
        {QCoreApplication::translate("Panels", "Local-only inference"), QCoreApplication::translate("Panels", "Disable cloud fallback for chat and STT."), &SecurityPolicies::localOnly},
        {QCoreApplication::translate("Panels", "Encrypt at rest"), QCoreApplication::translate("Panels", "AES-256 on /data, transparent."), &SecurityPolicies::encryptAtRest},
        {QCoreApplication::translate("Panels", "Anonymous telemetry"), QCoreApplication::translate("Panels", "Crash + perf counters only. No content."), &SecurityPolicies::allowTelemetry},
        {QCoreApplication::translate("Panels", "Require PIN to pair"), QCoreApplication::translate("Panels", "BLE pairing prompts for puck PIN."), &SecurityPolicies::requirePIN},
    };
}

PolicyRow::PolicyRow(const PolicyRowData& policy, bool on, QWidget* parent) : RowCard(0.03, 12, 10, parent)
{
    // The layout's own margins are zeroed because RowCard already pads its content through its
    // contents margins, here 12 across and 10 down.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Stretch 1 gives the text column all spare width, which pushes the switch to the row's right
    // end.
    row->addLayout(titleOverDetail(policy.label, labelAsWritten(11), policy.detail, this), 1);
    m_toggle = new ZuveSwitch(policy.label, ZuveTheme::zuveBlue(), this);
    m_toggle->setChecked(on);
    row->addWidget(m_toggle);
}

DataSecurityView::DataSecurityView(QWidget* parent)
    : PanelPage(QCoreApplication::translate("Panels", "Data Security"), QCoreApplication::translate("Panels", "Where your data lives, and who can touch it."), parent)
{
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    for (const PostureCard& card : postureCards()) {
        auto* glass = new ZuveGlass(18, content());
        auto* stack = new QVBoxLayout(glass);
        stack->setContentsMargins(0, 0, 0, 0); // the glass pads its content itself
        stack->setSpacing(6);
        stack->addWidget(new SymbolView(card.icon, 22, card.accent, glass));
        stack->addLayout(titleOverDetail(card.title, labelAsWritten(11), card.detail, glass));
        stack->addStretch(1);
        cards->addWidget(glass, 1);
    }
    column()->addLayout(cards);

    auto* policies = new QVBoxLayout;
    policies->setSpacing(8);
    policies->addWidget(styledLabel(QCoreApplication::translate("Panels", "Policies"), zuveLabel(11), ZuveTheme::textDim(), content()));
    for (const PolicyRowData& policy : policyRows()) {
        // policy.isOn picks the field, so each switch starts from m_policies's default for it: on
        // for all but telemetry.
        auto* row = new PolicyRow(policy, m_policies.*policy.isOn, content());
        // The member pointer is captured by value, so each switch writes only its own field of
        // m_policies.
        connect(row->toggle(), &ZuveSwitch::toggled, this, [this, state = policy.isOn](bool on) { m_policies.*state = on; });
        policies->addWidget(row);
        m_rows.append(row);
    }
    column()->addLayout(policies);
    column()->addStretch(1);
}

} // namespace zd
