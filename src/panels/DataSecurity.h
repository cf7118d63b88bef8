#pragma once

#include "PanelPage.h"
#include "RowCard.h"

#include <QColor>
#include <QList>

namespace zd {

class ZuveSwitch;

// One statement of where the data lives.
struct PostureCard {
    QString icon;
    QString title;
    QString detail;
    QColor accent;
};
QList<PostureCard> postureCards();

// The panel's four policy switches, as they start.
struct SecurityPolicies {
    bool localOnly = true;
    bool encryptAtRest = true;
    bool allowTelemetry = false;
    bool requirePIN = true;
};

// A policy row: what it says and which switch it shows.
struct PolicyRowData {
    QString label;
    QString detail;
    bool SecurityPolicies::*isOn;
};
QList<PolicyRowData> policyRows();

// One policy: its label over its detail, and its switch.
class PolicyRow : public RowCard {
    Q_OBJECT
public:
    PolicyRow(const PolicyRowData& policy, bool on, QWidget* parent = nullptr);
    ZuveSwitch* toggle() const { return m_toggle; }

private:
    ZuveSwitch* m_toggle;
};

// The "Data Security" section: three cards on where the data lives and four policy switches that
// change only this view's state; nothing goes to the puck and nothing is kept.
class DataSecurityView : public PanelPage {
    Q_OBJECT
public:
    explicit DataSecurityView(QWidget* parent = nullptr);

    const SecurityPolicies& policies() const { return m_policies; }
    const QList<PolicyRow*>& rows() const { return m_rows; }

private:
    SecurityPolicies m_policies;
    QList<PolicyRow*> m_rows;
};

} // namespace zd
