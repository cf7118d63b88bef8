// What a screen reader finds in the window: each name once and of the right role, the Console's
// view and transcript named, and the sidebar's link state read as a label with the state's words.
#include "LinkFixture.h"

#include "kit/ClampedText.h"
#include "shell/ContentView.h"
#include "shell/LinkStatus.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"

#include <QAccessible>
#include <QTest>

using namespace zd;
using Kind = LinkState::Kind;
Q_DECLARE_METATYPE(zd::ZuveSection)

namespace {
// Every visible node under `node` with the accessible name `name`.
void collectNamed(QAccessibleInterface* node, const QString& name, QList<QAccessibleInterface*>& found)
{
    if (!node || node->state().invisible)
        return;
    if (node->text(QAccessible::Name) == name)
        found.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectNamed(node->child(i), name, found);
}

QList<QAccessibleInterface*> named(QWidget* root, const QString& name)
{
    QList<QAccessibleInterface*> found;
    collectNamed(QAccessible::queryAccessibleInterface(root), name, found);
    return found;
}

// The window, shown, past its start-up, on `section`.
struct ShownWindow {
    LinkFixture link;
    std::unique_ptr<ContentView> window;

    explicit ShownWindow(ZuveSection section)
    {
        link.world.addPuck(QStringLiteral("Pearl"), -50);
        link.start();
        window = std::make_unique<ContentView>(*link.bt, link.clock);
        window->resize(1280, 800);
        window->show();
        window->shell().firstDisplay();
        window->shell().startupDone();
        link.clock.advance(2.0);
        window->shell().setSection(section);
    }
};
} // namespace

class ShellA11yTest : public QObject {
    Q_OBJECT

private slots:
    void namesAreFoundOnceWithTheirRole_data();
    void namesAreFoundOnceWithTheirRole();
    void linkStateReadsAsALabel();
};

void ShellA11yTest::namesAreFoundOnceWithTheirRole_data()
{
    QTest::addColumn<ZuveSection>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className"); // of the object a reader reaches by that name

    QTest::newRow("sections list") << ZuveSection::Live << QStringLiteral("Sections") << QStringLiteral("QWidget");
    QTest::newRow("console view") << ZuveSection::Console << QStringLiteral("Console") << QStringLiteral("zd::ConsoleView");
    QTest::newRow("console transcript") << ZuveSection::Console << QStringLiteral("Console transcript")
                                        << QStringLiteral("QScrollArea");
}

void ShellA11yTest::namesAreFoundOnceWithTheirRole()
{
    QFETCH(ZuveSection, section);
    QFETCH(QString, name);
    QFETCH(QString, className);
    ShownWindow shown(section);
    const QList<QAccessibleInterface*> found = named(shown.window.get(), name);
    // The sidebar's row of the same section carries that name too: leave it out.
    QList<QAccessibleInterface*> others;
    for (QAccessibleInterface* node : found)
        if (!qobject_cast<SidebarRow*>(node->object()))
            others.append(node);
    QCOMPARE(others.size(), 1);
    QCOMPARE(QString::fromLatin1(others.first()->object()->metaObject()->className()), className);
}

void ShellA11yTest::linkStateReadsAsALabel()
{
    ShownWindow shown(ZuveSection::Live);
    auto* sidebar = shown.window->findChild<Sidebar*>();
    QVERIFY(sidebar);
    const auto check = [&](Kind kind) {
        QVERIFY(shown.link.bt->state().is(kind));
        const QString words = footerSummary(*shown.link.bt).text;
        QVERIFY(!words.isEmpty());
        const QList<QAccessibleInterface*> found = named(sidebar, words);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->object(), sidebar->summaryLabel());
        QCOMPARE(found.first()->role(), QAccessible::StaticText);
    };
    shown.link.clock.advance(1.0);
    check(Kind::Scanning);
    if (QTest::currentTestFailed())
        return;
    for (const ZuveDevice& device : shown.link.bt->devices())
        shown.link.bt->select(device);
    shown.link.bt->connectSelected();
    QVERIFY(shown.link.advanceUntil([&] { return shown.link.bt->state().is(Kind::Connected); }));
    check(Kind::Connected);
}

QTEST_MAIN(ShellA11yTest)
#include "test_shell_a11y.moc"
