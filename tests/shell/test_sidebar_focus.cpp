// Where the keyboard focus goes as the sections are opened from the sidebar, driven by real key
// presses and clicks through the whole window: the arrows walk every row and Return opens each
// section while the focus stays on its row; Tab goes on into the section; a click on a row, the
// selected one too, puts the focus where the section's work is, so typing lands in the Console.
#include "A11y.h"
#include "WindowFixture.h"

#include "console/ConsoleView.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"

#include <QLabel>
#include <QLineEdit>

using namespace zd;

namespace {
QString focusedName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->accessibleName() : QStringLiteral("(nothing)");
}

// Presses `key` on whatever has the focus, as the keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
} // namespace

class SidebarFocusTest : public QObject {
    Q_OBJECT

private slots:
    void arrowsWalkEverySectionAndTheFocusStays();
    void tabGoesOnIntoTheOpenedSection();
    void clickingARowPutsTheFocusInItsSection_data();
    void clickingARowPutsTheFocusInItsSection();
};

// Down walks from the first row to the last, Return opening each section on the way, the Console
// too; Up walks back. The focus never leaves the rows.
void SidebarFocusTest::arrowsWalkEverySectionAndTheFocusStays()
{
    WindowFixture ui;
    auto* sidebar = ui.window->findChild<Sidebar*>();
    const QList<SidebarRow*>& rows = sidebar->rows();
    QCOMPARE(QApplication::focusWidget(), rows.first());
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows[i]);
        press(Qt::Key_Return);
        QCOMPARE(ui.window->shell().section(), rows[i]->section());
        QVERIFY2(QApplication::focusWidget() == rows[i], qPrintable(rows[i]->text() + QStringLiteral(": focus on ") + focusedName()));
    }
    // At the last row Down stays; Up walks back to the first without opening anything.
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), rows.last());
    for (int i = int(rows.size()) - 2; i >= 0; --i) {
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows[i]);
    }
    QCOMPARE(ui.window->shell().section(), rows.last()->section());
    QCOMPARE(ui.window->findChild<ConsoleView*>(), nullptr);
}

// Opened from the keyboard, the Console keeps the focus on its row; Tab goes straight on into the
// Console's input, where typing runs commands; Backtab comes back to the row. From the section Tab
// goes on to the controls along the top and the sidebar's footer, and round to the row.
void SidebarFocusTest::tabGoesOnIntoTheOpenedSection()
{
    WindowFixture ui;
    auto* sidebar = ui.window->findChild<Sidebar*>();
    SidebarRow* console = sidebar->rows().at(1);
    QCOMPARE(console->section(), ZuveSection::Console);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), console);

    auto* input = a11y::find<QLineEdit>(ui.window.get(), QStringLiteral("Command"));
    QVERIFY(input);
    press(Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("Command"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("help"));
    press(Qt::Key_Return);
    QCOMPARE(ui.window->findChild<ConsoleView*>()->lineLabels().size(), 3);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), console);

    press(Qt::Key_Tab);
    QStringList walked;
    for (int i = 0; i < 8 && QApplication::focusWidget() != console; ++i) {
        press(Qt::Key_Tab);
        walked << focusedName();
    }
    QCOMPARE(walked.join(u", "), QStringLiteral("Microphone, LOCK, SEVER LINK, Open this run's log, Console"));
}

void SidebarFocusTest::clickingARowPutsTheFocusInItsSection_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QString>("focus"); // the accessible name of the control that takes it
    QTest::newRow("Console") << QStringLiteral("Console") << false << QStringLiteral("Command");
    QTest::newRow("Console, already selected") << QStringLiteral("Console") << true << QStringLiteral("Command");
    QTest::newRow("Transfer") << QStringLiteral("Transfer") << false << QStringLiteral("Rescan");
    QTest::newRow("Transfer, already selected") << QStringLiteral("Transfer") << true << QStringLiteral("Rescan");
}

void SidebarFocusTest::clickingARowPutsTheFocusInItsSection()
{
    QFETCH(QString, section);
    QFETCH(bool, twice);
    QFETCH(QString, focus);
    WindowFixture ui;
    auto* sidebar = ui.window->findChild<Sidebar*>();
    SidebarRow* row = a11y::find<SidebarRow>(sidebar, section);
    QVERIFY(row);
    QTest::mouseClick(row, Qt::LeftButton);
    if (twice) {
        // Back on the row, as after walking to it: a click on the selected row still goes in.
        row->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(row, Qt::LeftButton);
    }
    QCOMPARE(focusedName(), focus);
    if (section == u"Console") {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("whoami"));
        press(Qt::Key_Return);
        const QList<QLabel*> lines = ui.window->findChild<ConsoleView*>()->lineLabels();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1]->text(), QStringLiteral("> whoami"));
    }
}

QTEST_MAIN(SidebarFocusTest)
#include "test_sidebar_focus.moc"
