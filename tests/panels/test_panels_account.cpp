// The Account panel: the avatar's initials, the three fields driven through their accessible
// names, and edits that outlive the section and the program (in a private settings folder).
#include "NamedControls.h"

#include "panels/Account.h"
#include "panels/AccountDetails.h"
#include "core/PrivateFolder.h"

#include <QFileInfo>

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace zd;

namespace {
// Run with this argument, the program prints the stored account, one field a line, and ends: a
// later run of the program, as the user would start it again.
const char* const PrintAccount = "--print-stored-account";

// Builds a fresh view at a fixed size, shows it and makes it the active window, so that the focus
// retype sets actually lands on a field. The caller owns the view, and letting it go out of scope
// stands for leaving the section.
std::unique_ptr<AccountView> shownAccount()
{
    auto view = std::make_unique<AccountView>();
    view->resize(900, 700);
    view->show();
    QApplication::setActiveWindow(view.get());
    return view;
}

// Returns null when no visible editable-text node carries this accessible name, or when its widget
// is not a QLineEdit. The names are the ones a screen reader would announce.
QLineEdit* field(QWidget* view, const QString& name)
{
    return named::widget<QLineEdit>(named::textField(view, name));
}

// Types over a field's text as a user would: select all, then type; letters beyond ASCII come as
// an input method commits them.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the whole text and Backspace removes the selection, so the field is empty
    // before the first character. With empty text, as in the nothing row, only this clearing
    // happens.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
        // Code points below 0x80 map one to one onto Latin-1, so they can be sent as plain key
        // clicks. Any other character is committed by an input method event, one QChar at a time.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(c);
            QApplication::sendEvent(edit, &composed);
        }
    }
}
} // namespace

class PanelsAccountTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void initialsOfNames_data();
    void initialsOfNames();
    void fieldsStartWithTheAccount();
    void typingANameChangesTheAvatarAtOnce_data();
    void typingANameChangesTheAvatarAtOnce();
    void editsSurviveLeavingTheSection();
    void editsSurviveARestart();
    void keysAreListedInOrder();
};

// Runs before every test function. Emptying the account store makes each test start from the
// default account that fieldsStartWithTheAccount expects.
void PanelsAccountTest::init()
{
    QSettings(QStringLiteral("ZireDozever"), QStringLiteral("account")).clear();
}

void PanelsAccountTest::initialsOfNames_data()
{
    // The rows expect the first character of each of the first two space-separated words, with
    // case kept and runs of spaces ignored. Three words give ZA, five give ab, and empty or
    // all-space names give nothing.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two words") << QStringLiteral("Zevu Ruvi") << QStringLiteral("ZR");
    QTest::newRow("one word") << QStringLiteral("Zevu") << QStringLiteral("Z");
    QTest::newRow("three words") << QStringLiteral("Zevu Ada Ruvi") << QStringLiteral("ZA");
    QTest::newRow("five words") << QStringLiteral("a b c d e") << QStringLiteral("ab");
    QTest::newRow("no case change") << QStringLiteral("zevu ruvi") << QStringLiteral("zr");
    QTest::newRow("extra spaces") << QStringLiteral("  Zevu    Ruvi  ") << QStringLiteral("ZR");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("all spaces") << QStringLiteral("    ") << QString();
    // Only spaces part words; a tab is part of its word.
    QTest::newRow("tab inside a word") << QStringLiteral("Zevu\tRuvi Ada") << QStringLiteral("ZA");
    // A character here is what a reader sees as one letter. A base E with its combining acute
    // keeps both code units, and a letter outside the basic plane keeps both halves of its
    // surrogate pair.
    QTest::newRow("accented") << QStringLiteral("Élodie Ørsted") << QStringLiteral("ÉØ");
    QTest::newRow("combining accent") << QStringLiteral("E\u0301mile Zola") << QStringLiteral("E\u0301Z");
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001D4B5evu \U0001D4C7uvi") << QStringLiteral("\U0001D4B5\U0001D4C7");
    QTest::newRow("cyrillic") << QStringLiteral("Зеву Руви") << QStringLiteral("ЗР");
    QTest::newRow("one letter words") << QStringLiteral("Z R") << QStringLiteral("ZR");
}

void PanelsAccountTest::initialsOfNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(initials(name), expected);
}

void PanelsAccountTest::fieldsStartWithTheAccount()
{
    auto view = shownAccount();
    // The three fields and the avatar show the default account, since init cleared any stored one.
    QCOMPARE(field(view.get(), QStringLiteral("Display Name"))->text(), QStringLiteral("Zevu Ruvi"));
    QCOMPARE(field(view.get(), QStringLiteral("Email"))->text(), QStringLiteral("zevu@dizavez.example"));
    QCOMPARE(field(view.get(), QStringLiteral("Organization"))->text(), QStringLiteral("Dizavez"));
    QCOMPARE(view->avatar()->initials(), QStringLiteral("ZR"));
    QCOMPARE(QAccessible::queryAccessibleInterface(view->avatar())->text(QAccessible::Name), QStringLiteral("Initials ZR"));
}

void PanelsAccountTest::typingANameChangesTheAvatarAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("spoken"); // what a screen reader says of the avatar
    QTest::newRow("two words") << QStringLiteral("Mia Quist") << QStringLiteral("MQ") << QStringLiteral("Initials MQ");
    QTest::newRow("one word") << QStringLiteral("Ada") << QStringLiteral("A") << QStringLiteral("Initials A");
    QTest::newRow("three words") << QStringLiteral("Ada King Lovelace") << QStringLiteral("AK") << QStringLiteral("Initials AK");
    // An empty name leaves the avatar with no initials. It is then spoken as No initials rather
    // than as Initials followed by nothing.
    QTest::newRow("nothing") << QString() << QString() << QStringLiteral("No initials");
}

void PanelsAccountTest::typingANameChangesTheAvatarAtOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    auto view = shownAccount();
    retype(field(view.get(), QStringLiteral("Display Name")), typed);
    // Nothing waits between the last key and these checks, so the typed name has to reach the
    // details and the avatar while the keys are handled.
    QCOMPARE(view->details()->displayName(), typed);
    QCOMPARE(view->avatar()->initials(), expected);
    QFETCH(QString, spoken);
    QAccessibleInterface* avatar = QAccessible::queryAccessibleInterface(view->avatar());
    QCOMPARE(avatar->text(QAccessible::Name), spoken);
    // Climbs toward the root. Reaching a null parent before the view means a reader walking down
    // from the view would never meet the avatar.
    QAccessibleInterface* parent = avatar->parent(); // reachable from the view, as a reader walks it
    while (parent && parent->object() != view.get())
        parent = parent->parent();
    QVERIFY(parent);
}

void PanelsAccountTest::editsSurviveLeavingTheSection()
{
    {
        auto view = shownAccount();
        retype(field(view.get(), QStringLiteral("Display Name")), QStringLiteral("Ada Lovelace"));
        retype(field(view.get(), QStringLiteral("Email")), QStringLiteral("ada@analytical.example"));
        retype(field(view.get(), QStringLiteral("Organization")), QStringLiteral("Analytical"));
    } // another section is chosen: the view goes
    // A second view, built after the first is gone, must read the three edits back, so they are
    // kept beyond the life of a view.
    auto back = shownAccount();
    QCOMPARE(field(back.get(), QStringLiteral("Display Name"))->text(), QStringLiteral("Ada Lovelace"));
    QCOMPARE(field(back.get(), QStringLiteral("Email"))->text(), QStringLiteral("ada@analytical.example"));
    QCOMPARE(field(back.get(), QStringLiteral("Organization"))->text(), QStringLiteral("Analytical"));
    QCOMPARE(back->avatar()->initials(), QStringLiteral("AL"));
}

void PanelsAccountTest::editsSurviveARestart()
{
    {
        auto view = shownAccount();
        retype(field(view.get(), QStringLiteral("Display Name")), QStringLiteral("Łucja Ørsted"));
        retype(field(view.get(), QStringLiteral("Organization")), QStringLiteral("Kraków Labs"));
    }
    QProcess later;
    // Starts this same test binary again with only PrintAccount, so main takes its print branch.
    // The child inherits XDG_CONFIG_HOME and so reads the same store.
    later.start(QCoreApplication::applicationFilePath(), {QString::fromUtf8(PrintAccount)});
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(later.exitCode(), 0);
    const QStringList stored = QString::fromUtf8(later.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The email was not retyped and keeps its default. The two edited fields come back with their
    // letters beyond ASCII intact through UTF-8.
    QCOMPARE(stored, (QStringList{QStringLiteral("Łucja Ørsted"), QStringLiteral("zevu@dizavez.example"),
                                  QStringLiteral("Kraków Labs")}));
    // The name and address lie in a folder nobody else may read.
    const QString folder = QFileInfo(QSettings(QStringLiteral("ZireDozever"), QStringLiteral("account")).fileName()).absolutePath();
    QVERIFY2(isPrivateFolder(folder), qPrintable(folder));
}

void PanelsAccountTest::keysAreListedInOrder()
{
    // The keys come in a fixed order, device key first. Fingerprints are compared as their
    // shortened display strings.
    const QList<KeyRowData> keys = signingKeys();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys[0].label, QStringLiteral("Device key"));
    QCOMPARE(keys[0].fingerprint, QStringLiteral("0B 7F 56 9E 2B … 94 B1"));
    QCOMPARE(keys[0].lastUsed, QStringLiteral("moments ago"));
    QCOMPARE(keys[1].label, QStringLiteral("Account key"));
    QCOMPARE(keys[1].fingerprint, QStringLiteral("A8 86 6E 73 2B … 35 3A"));
    QCOMPARE(keys[1].lastUsed, QStringLiteral("yesterday"));
}

// Settings go to a private folder, never the user's, before Qt first looks for it; a run with
// PrintAccount (started by the test, inheriting the folder) prints what is stored.
int main(int argc, char* argv[])
{
    // Exactly one argument equal to PrintAccount chooses the child run. It needs no widgets, so a
    // QCoreApplication serves, and the three values are printed as UTF-8 in the order the parent
    // compares them.
    if (argc == 2 && qstrcmp(argv[1], PrintAccount) == 0) {
        QCoreApplication app(argc, argv);
        AccountDetails stored;
        for (const QString& value : {stored.displayName(), stored.email(), stored.orgName()})
            std::printf("%s\n", value.toUtf8().constData());
        return 0;
    }
    // The temporary folder lives until main returns, so it still exists while qExec runs the child
    // processes the tests start.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    PanelsAccountTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_panels_account.moc"
