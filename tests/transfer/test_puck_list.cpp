// The puck list driven by its look alone, with no link behind it: the rows it shows, the chosen
// one, the scanning sign and the empty hint, and the pick and rescan it asks for; and the look
// as it is derived from the link's state, devices and choice.
#include "A11y.h"
#include "Painted.h"

#include "kit/PeerLabel.h"
#include "kit/SymbolButton.h"
#include "transfer/PuckList.h"
#include "transfer/PuckListLook.h"
#include "transfer/PuckRow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace zd;

namespace {
ZuveDevice puck(const char* id, const QString& name, int rssi)
{
    return {QUuid(QLatin1String(id)), name, rssi, {}};
}

const ZuveDevice Pearl = puck("{a1b2c3d4-0000-4000-8000-000000000001}", QStringLiteral("Pearl"), -41);
const ZuveDevice Onyx = puck("{0badf00d-0000-4000-8000-000000000002}", QStringLiteral("Onyx"), -57);
const ZuveDevice Jade = puck("{9e8d7c6b-0000-4000-8000-000000000003}", QStringLiteral("Jade"), -73);

// The list on screen, with room for three rows.
struct ShownList {
    PuckList list;
    ShownList()
    {
        list.resize(520, 420);
        list.show();
        QApplication::processEvents();
    }
};

QStringList rowNames(const PuckList& list)
{
    QStringList names;
    for (const PuckRow* row : list.rows())
        names.append(row->nameLabel()->fullText());
    return names;
}
} // namespace

Q_DECLARE_METATYPE(zd::PuckListLook)

class PuckListTest : public QObject {
    Q_OBJECT

private slots:
    void showsItsLook_data()
    {
        QTest::addColumn<PuckListLook>("look");
        QTest::addColumn<QStringList>("names"); // the rows, top to bottom
        QTest::addColumn<int>("selected");      // the checked row, -1 for none
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<QStringList>("details"); // the rows' detail lines

        const QString pearl = QStringLiteral("-41 dBm  ·  A1B2C3D4");
        const QString onyx = QStringLiteral("-57 dBm  ·  0BADF00D");
        const QString jade = QStringLiteral("-73 dBm  ·  9E8D7C6B");
        const QStringList three{QStringLiteral("Pearl"), QStringLiteral("Onyx"), QStringLiteral("Jade")};
        QTest::newRow("none, idle") << PuckListLook{} << QStringList{} << -1 << false << QStringList{};
        QTest::newRow("none, scanning") << PuckListLook{{}, std::nullopt, true} << QStringList{} << -1 << true
                                        << QStringList{};
        QTest::newRow("three, scanning, none chosen") << PuckListLook{{{Pearl}, {Onyx}, {Jade}}, std::nullopt, true}
                                                      << three << -1 << true << QStringList{pearl, onyx, jade};
        QTest::newRow("three, the second chosen") << PuckListLook{{{Pearl}, {Onyx, true}, {Jade}}, Onyx.id, false}
                                                  << three << 1 << false << QStringList{pearl, onyx, jade};
        QTest::newRow("in the order given, the first chosen")
            << PuckListLook{{{Jade, true}, {Pearl}}, Jade.id, true}
            << QStringList{QStringLiteral("Jade"), QStringLiteral("Pearl")} << 0 << true << QStringList{jade, pearl};
        QTest::newRow("the chosen puck no longer listed") << PuckListLook{{{Pearl}}, Jade.id, false}
                                                          << QStringList{QStringLiteral("Pearl")} << -1 << false
                                                          << QStringList{pearl};
    }
    void aRowRedrawsWhenChosenAndLetGo()
    {
        // A row's face is drawn once per look and copied: choosing it and letting it go show.
        ShownList shown;
        PuckList& list = shown.list;
        // The row's own face, without the labels on it.
        const auto face = [&] {
            PuckRow* row = list.rows().at(0);
            QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            row->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            return image;
        };
        list.setLook(PuckListLook{{{Pearl}, {Onyx}}, std::nullopt, false});
        const QImage plain = face();
        list.setLook(PuckListLook{{{Pearl, true}, {Onyx}}, Pearl.id, false});
        QVERIFY(face() != plain);
        list.setLook(PuckListLook{{{Pearl}, {Onyx}}, std::nullopt, false});
        QCOMPARE(face(), plain);
    }

    void showsItsLook()
    {
        QFETCH(PuckListLook, look);
        QFETCH(QStringList, names);
        QFETCH(int, selected);
        QFETCH(bool, scanning);
        QFETCH(QStringList, details);
        ShownList shown;
        PuckList& list = shown.list;
        list.setLook(look);

        QCOMPARE(rowNames(list), names);
        QCOMPARE(list.emptyHint()->isVisibleTo(&list), names.isEmpty());
        QCOMPARE(list.rowsScroll()->isVisibleTo(&list), !names.isEmpty());
        QCOMPARE(list.scanningGroup()->isVisibleTo(&list), scanning);
        QCOMPARE(list.selectedRow(), selected < 0 ? nullptr : list.rows().at(selected));
        for (qsizetype i = 0; i < list.rows().size(); ++i) {
            const PuckRow* row = list.rows().at(i);
            QCOMPARE(row->detailLabel()->text(), details.at(i));
            // A screen reader finds each row by the puck's name, the chosen one checked.
            QAccessibleInterface* node = a11y::findInterface(QAccessible::queryAccessibleInterface(&list), names.at(i));
            QVERIFY2(node, qPrintable(names.at(i)));
            QCOMPARE(node->object(), row);
            QCOMPARE(bool(node->state().checked), i == selected);
        }
        if (names.isEmpty()) {
            const QList<QLabel*> labels = list.emptyHint()->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(),
                                [](const QLabel* l) { return l->text().startsWith(QStringLiteral("No pucks visible.")); }));
        }
    }

    // A new look with the same pucks in the same order keeps the rows (one under the pointer or
    // holding the focus is not replaced) and shows what changed; another order makes new rows.
    void keepsRowsWhileThePucksStay()
    {
        ShownList shown;
        PuckList& list = shown.list;
        list.setLook({{{Pearl}, {Onyx}}, std::nullopt, true});
        const QList<PuckRow*> before = list.rows();
        const QPointer<PuckRow> first = before[0];
        const QPointer<PuckRow> second = before[1];
        ZuveDevice nearer = Onyx;
        nearer.rssi = -44;
        list.setLook({{{Pearl}, {nearer, true, true}}, Onyx.id, false});
        QCOMPARE(list.rows(), before);
        QVERIFY(list.rows()[1]->detailLabel()->text().startsWith(QStringLiteral("-44 dBm")));
        QVERIFY(list.rows()[1]->selected());
        QVERIFY(list.rows()[1]->live());
        QVERIFY(!list.rows()[0]->live());
        QVERIFY(!list.scanningGroup()->isVisibleTo(&list));

        list.setLook({{{nearer, true}, {Pearl}}, Onyx.id, false});
        QCOMPARE(rowNames(list), (QStringList{QStringLiteral("Onyx"), QStringLiteral("Pearl")}));
        QVERIFY(!first && !second); // made anew: the old rows are gone
        QCOMPARE(list.selectedRow(), list.rows()[0]);
    }

    // Told the same again (every advertisement while scanning tells the list), the list paints
    // nothing: each repaint between frames is a window flush of its own.
    void theSameLookAgainPaintsNothing()
    {
        ShownList shown;
        PuckList& list = shown.list;
        const PuckListLook look{{{Pearl}, {Onyx, true}}, Onyx.id, true};
        list.setLook(look);
        QApplication::processEvents();
        painted::PaintWatch paints;
        qApp->installEventFilter(&paints);
        list.setLook(look);
        QApplication::processEvents();
        qApp->removeEventFilter(&paints);
        QCOMPARE(paints.count, 0);
        // A changed strength still shows.
        ZuveDevice nearer = Pearl;
        nearer.rssi = -38;
        list.setLook({{{nearer}, {Onyx, true}}, Onyx.id, true});
        QVERIFY(list.rows()[0]->detailLabel()->text().startsWith(QStringLiteral("-38 dBm")));
    }

    // Pressing a row asks for its puck, by pointer or by keyboard, and changes nothing by itself:
    // the row shows the choice when the look says so. The rescan button asks for a scan.
    void asksForWhatTheUserDoes()
    {
        ShownList shown;
        PuckList& list = shown.list;
        QSignalSpy picked(&list, &PuckList::puckPicked);
        QSignalSpy rescans(&list, &PuckList::rescanPressed);
        list.setLook({{{Pearl}, {Onyx}, {Jade}}, std::nullopt, true});

        auto* onyx = a11y::find<PuckRow>(&list, QStringLiteral("Onyx"));
        QVERIFY(onyx);
        QTest::mouseClick(onyx, Qt::LeftButton);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).value<QUuid>(), Onyx.id);
        QVERIFY(!list.selectedRow());

        auto* jade = a11y::find<PuckRow>(&list, QStringLiteral("Jade"));
        QVERIFY(jade);
        jade->setFocus(Qt::TabFocusReason);
        QTest::keyClick(jade, Qt::Key_Space);
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked.at(1).at(0).value<QUuid>(), Jade.id);
        QCOMPARE(rescans.size(), 0);

        auto* rescan = a11y::find<SymbolButton>(&list, QStringLiteral("Rescan"));
        QVERIFY(rescan);
        QCOMPARE(rescan, list.rescanButton());
        QTest::mouseClick(rescan, Qt::LeftButton);
        QCOMPARE(rescans.size(), 1);
        QCOMPARE(picked.size(), 2);
    }

    // The look derived from the link: every device in its order, the choice, the live puck (the
    // link is connected to a puck of its name) and whether a scan runs.
    void lookFollowsTheLink_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<int>("chosen"); // the link's choice: a device, -1 for none, 3 for one not listed
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<int>("selected"); // the entry marked chosen, -1 for none
        QTest::addColumn<int>("live");     // the entry marked live, -1 for none

        QTest::newRow("scanning") << LinkState::scanning() << -1 << true << -1 << -1;
        QTest::newRow("idle, one chosen") << LinkState::idle() << 2 << false << 2 << -1;
        QTest::newRow("connecting") << LinkState::connecting(Onyx) << 1 << false << 1 << -1;
        QTest::newRow("connected") << LinkState::connected(Onyx) << 1 << false << 1 << 1;
        QTest::newRow("connected, another chosen") << LinkState::connected(Pearl) << 2 << false << 2 << 0;
        QTest::newRow("chosen one gone") << LinkState::idle() << 3 << false << -1 << -1;
    }
    void lookFollowsTheLink()
    {
        QFETCH(LinkState, state);
        QFETCH(int, chosen);
        QFETCH(bool, scanning);
        QFETCH(int, selected);
        QFETCH(int, live);
        const QList<ZuveDevice> devices{Pearl, Onyx, Jade};
        const QUuid gone(QStringLiteral("{5f5f5f5f-0000-4000-8000-000000000009}"));
        const std::optional<QUuid> selectedId = chosen < 0 ? std::nullopt : std::optional(chosen < 3 ? devices[chosen].id : gone);
        const PuckListLook look = puckListLook(state, devices, selectedId);
        QCOMPARE(look.scanning, scanning);
        QCOMPARE(look.selectedId, selectedId);
        QCOMPARE(look.pucks.size(), devices.size());
        for (qsizetype i = 0; i < devices.size(); ++i) {
            QCOMPARE(look.pucks[i].device.id, devices[i].id);
            QCOMPARE(look.pucks[i].device.name, devices[i].name);
            QCOMPARE(look.pucks[i].device.rssi, devices[i].rssi);
            QCOMPARE(look.pucks[i].selected, i == selected);
            QCOMPARE(look.pucks[i].live, i == live);
        }
    }
};

QTEST_MAIN(PuckListTest)
#include "test_puck_list.moc"
