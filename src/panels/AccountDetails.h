#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

namespace zd {

// The avatar's letters: the first character of the first word of `displayName` and of the
// second, if any; words are what single spaces separate, empty ones dropped. No case change.
QString initials(const QString& displayName);

// Who is paired with the puck, as the Account section shows and edits it. Edits are kept in the
// user's settings, so a name typed once is still there in the next section and the next run.
class AccountDetails : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString orgName READ orgName WRITE setOrgName NOTIFY orgNameChanged)
public:
    explicit AccountDetails(QObject* parent = nullptr);

    QString displayName() const { return m_displayName; }
    QString email() const { return m_email; }
    QString orgName() const { return m_orgName; }
    void setDisplayName(const QString& name);
    void setEmail(const QString& email);
    void setOrgName(const QString& name);

signals:
    void displayNameChanged();
    void emailChanged();
    void orgNameChanged();

private:
    void keep(const QString& key, QString& field, const QString& value, void (AccountDetails::*changed)());

    QSettings m_settings;
    QString m_displayName;
    QString m_email;
    QString m_orgName;
};

} // namespace zd
