#include "AccountDetails.h"

#include "core/PrivateFolder.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace zd {

namespace {
const QString DisplayNameKey = QStringLiteral("account/displayName");
const QString EmailKey = QStringLiteral("account/email");
const QString OrgNameKey = QStringLiteral("account/orgName");

// The first character a reader sees: a base letter with its combining marks, or a letter outside
// the basic plane, is one character though it takes several code units.
QString firstCharacter(const QString& word)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = graphemes.toNextBoundary();
    return word.left(end > 0 ? end : 1);
}
} // namespace

QString initials(const QString& displayName)
{
    const QStringList words = displayName.split(u' ', Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 2); ++i)
        letters += firstCharacter(words[i]);
    return letters;
}

AccountDetails::AccountDetails(QObject* parent)
    : QObject(parent),
      m_settings(QStringLiteral("ZireDozever"), QStringLiteral("account")),
      m_displayName(m_settings.value(DisplayNameKey, QStringLiteral("Zevu Ruvi")).toString()),
      m_email(m_settings.value(EmailKey, QStringLiteral("zevu@dizavez.example")).toString()),
      m_orgName(m_settings.value(OrgNameKey, QStringLiteral("Dizavez")).toString())
{
}

void AccountDetails::keep(const QString& key, QString& field, const QString& value, void (AccountDetails::*changed)())
{
    if (value == field)
        return;
    field = value;
    // The user's name and address are nobody else's business: their folder is the user's alone
    // before anything is written into it.
    const QString folder = QFileInfo(m_settings.fileName()).absolutePath();
    makePrivateFolder(folder, folder);
    // QSettings writes the file later, from the event loop, and at the latest when it goes.
    m_settings.setValue(key, value);
    emit(this->*changed)();
}

void AccountDetails::setDisplayName(const QString& name)
{
    keep(DisplayNameKey, m_displayName, name, &AccountDetails::displayNameChanged);
}

void AccountDetails::setEmail(const QString& email)
{
    keep(EmailKey, m_email, email, &AccountDetails::emailChanged);
}

void AccountDetails::setOrgName(const QString& name)
{
    keep(OrgNameKey, m_orgName, name, &AccountDetails::orgNameChanged);
}

} // namespace zd
