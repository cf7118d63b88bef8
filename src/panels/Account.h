#pragma once

#include "PanelPage.h"
#include "RowCard.h"

#include "kit/PaintCache.h"

#include <QList>

class QLineEdit;

namespace zd {

class AccountDetails;

// One signing key of the pairing, as the panel lists it (display strings only).
struct KeyRowData {
    QString label;
    QString fingerprint;
    QString lastUsed;
};
QList<KeyRowData> signingKeys();

// The avatar: ringed, ticked circles around the account's initials.
class Avatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Side = 78;
    explicit Avatar(QWidget* parent = nullptr);

    void setInitials(const QString& initials);
    const QString& initials() const { return m_initials; }
    QSize sizeHint() const override { return {Side, Side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    PaintCache m_cache;
};

// A labelled, borderless one-line entry; the entry's accessible name is the label.
class Field : public QWidget {
    Q_OBJECT
public:
    Field(const QString& label, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

// One key: its symbol, its label over its fingerprint, and when it was last used.
class KeyRow : public RowCard {
    Q_OBJECT
public:
    explicit KeyRow(const KeyRowData& key, QWidget* parent = nullptr);
};

// The "Account" section: the paired person's name, e-mail and organisation, editable, with the
// avatar following the name, and the pairing's two signing keys.
class AccountView : public PanelPage {
    Q_OBJECT
public:
    explicit AccountView(QWidget* parent = nullptr);

    AccountDetails* details() const { return m_details; }
    Avatar* avatar() const { return m_avatar; }

private:
    AccountDetails* m_details;
    Avatar* m_avatar;
};

} // namespace zd
