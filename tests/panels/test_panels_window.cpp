// The five panels inside the window, opened from the sidebar as a user opens them, at the usual
// size and at the smallest the window allows: nothing is squeezed or cut (what does not fit
// scrolls), the controls are reached by Tab in reading order, and Account edits outlive a trip to
// another section.
#include "NamedControls.h"
#include "WindowFixture.h"

#include "panels/PanelPage.h"
#include "kit/ZuveSwitch.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

using namespace zd;

namespace {
// Every label of `page` shows its whole text: one that does not wrap is at least as wide as its
// text, one that wraps is tall enough for its lines at its width.
QStringList cutLabels(PanelPage* page)
{
    QStringList cut;
    for (QLabel* label : page->content()->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page) || label->text().isEmpty())
            continue;
        const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                             : label->width() >= label->sizeHint().width();
        if (!whole)
            cut.append(QStringLiteral("%1 (%2x%3)").arg(label->text()).arg(label->width()).arg(label->height()));
    }
    return cut;
}

QStringList tabWalk(QWidget* first, int steps)
{
    first->setFocus(Qt::TabFocusReason);
    QStringList names{first->accessibleName()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.append(QApplication::focusWidget()->accessibleName());
    }
    return names;
}
} // namespace

class PanelsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QSettings(QStringLiteral("ZireDozever"), QStringLiteral("account")).clear(); }
    void panelsShowWholeOrScroll_data();
    void panelsShowWholeOrScroll();
    void tabFollowsTheReadingOrder_data();
    void tabFollowsTheReadingOrder();
    void accountEditsOutliveAnotherSection();
};

void PanelsWindowTest::panelsShowWholeOrScroll_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QSize>("size");
    for (const char* section : {"AI Modules", "Updates", "Account", "Data Security", "Ledger Usage"})
        for (const QSize size : {QSize(1280, 800), QSize(980, 640)})
            QTest::addRow("%s %dx%d", section, size.width(), size.height()) << QString::fromUtf8(section) << size;
}

void PanelsWindowTest::panelsShowWholeOrScroll()
{
    QFETCH(QString, section);
    QFETCH(QSize, size);
    WindowFixture ui;
    ui.window->resize(size);
    ui.open(section);
    ui.clock.advance(1);
    auto* page = ui.window->findChild<PanelPage*>();
    QVERIFY2(page, qPrintable(section));
    QCOMPARE(page->accessibleName(), section);
    // Open every answer the Updates panel has, so the tallest state is the one checked.
    if (section == u"Updates")
        for (QAbstractButton* button : page->content()->findChildren<QAbstractButton*>())
            if (button->isEnabled())
                button->click();
    QApplication::processEvents();
    QWidget* content = page->content();
    QVERIFY(content->height() >= content->minimumSizeHint().height());
    QCOMPARE(content->width(), page->viewport()->width()); // no sideways scrolling: the page fits across
    const QStringList cut = cutLabels(page);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    // What is taller than the page scrolls to its end.
    QScrollBar* bar = page->verticalScrollBar();
    QCOMPARE(bar->maximum(), std::max(0, content->height() - page->viewport()->height()));
    for (QWidget* control : content->findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus && control->isVisibleTo(page)) {
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
            QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->accessibleName()));
        }
}

void PanelsWindowTest::tabFollowsTheReadingOrder_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("modules") << QStringLiteral("AI Modules")
                             << QStringList{"Conversation Core", "Speech to Text", "Voice (Piper)", "Memory Index",
                                            "News Poller", "Telegram Socialite"};
    QTest::newRow("updates") << QStringLiteral("Updates")
                             << QStringList{"CHECK", "RELEASE NOTES (Zuve Core)", "RELEASE NOTES (Speech Models)",
                                            "RELEASE NOTES (RAG Index)"}; // installing is off with no puck
    QTest::newRow("account") << QStringLiteral("Account") << QStringList{"Display Name", "Email", "Organization"};
    QTest::newRow("security") << QStringLiteral("Data Security")
                              << QStringList{"Local-only inference", "Encrypt at rest", "Anonymous telemetry",
                                             "Require PIN to pair"};
}

void PanelsWindowTest::tabFollowsTheReadingOrder()
{
    QFETCH(QString, section);
    QFETCH(QStringList, order);
    WindowFixture ui;
    ui.open(section);
    auto* page = ui.window->findChild<PanelPage*>();
    QWidget* first = nullptr;
    for (QWidget* control : page->content()->findChildren<QWidget*>())
        if (control->accessibleName() == order.first() && control->focusPolicy() & Qt::TabFocus)
            first = control;
    QVERIFY(first);
    QCOMPARE(tabWalk(first, int(order.size()) - 1), order);
}

void PanelsWindowTest::accountEditsOutliveAnotherSection()
{
    WindowFixture ui;
    ui.open(QStringLiteral("Account"));
    auto* name = named::widget<QLineEdit>(named::textField(ui.window.get(), QStringLiteral("Display Name")));
    QVERIFY(name);
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral(" Jr"));
    ui.open(QStringLiteral("Console"));
    QVERIFY(!ui.window->findChild<PanelPage*>());
    ui.open(QStringLiteral("Account"));
    name = named::widget<QLineEdit>(named::textField(ui.window.get(), QStringLiteral("Display Name")));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Zevu Ruvi Jr"));
}

// Settings go to a private folder, never the user's, before Qt first looks for it.
int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    PanelsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_panels_window.moc"
