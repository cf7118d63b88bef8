// Transfer's list with many pucks nearby: every row keeps the height and the readable name it has
// with one puck, the rows scroll inside the glass instead of shrinking, and the chosen puck stays
// in sight however it was chosen.
#include "WindowFixture.h"

#include "kit/PeerLabel.h"
#include "kit/SymbolButton.h"
#include "transfer/TransferFooter.h"
#include "transfer/PuckList.h"
#include "transfer/PuckRow.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace zd;

namespace {
QList<std::pair<QString, int>> pucks(int count)
{
    QList<std::pair<QString, int>> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("Zuve Puck %1").arg(i + 1, 2, 10, QLatin1Char('0')), -40 - i});
    return list;
}

// Lets posted layout requests run, as the event loop does between frames.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

PuckList* openList(WindowFixture& ui)
{
    ui.openTransfer();
    ui.clock.advance(1); // the scan lists every puck
    settle();
    return ui.view()->puckList();
}

// Whether the whole of `row` is inside the part of the list that is shown.
bool shown(const PuckList& list, const PuckRow* row)
{
    const QWidget* viewport = list.rowsScroll()->viewport();
    return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
}
} // namespace

class TransferPucksTest : public QObject {
    Q_OBJECT

private slots:
    void rowsKeepTheirSizeAndScroll_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1280, 800), QSize(980, 640)})
            for (const int count : {5, 8, 20, 50})
                QTest::addRow("%d pucks, %dx%d", count, size.width(), size.height()) << count << size;
    }
    void rowsKeepTheirSizeAndScroll()
    {
        QFETCH(int, count);
        QFETCH(QSize, size);
        int single = 0;
        {
            WindowFixture one(pucks(1), size);
            const PuckList* list = openList(one);
            QCOMPARE(list->rows().size(), 1);
            single = list->rows()[0]->height();
            const PeerLabel* name = list->rows()[0]->nameLabel();
            // 10 above and below the 14-pixel name over the 10-pixel detail line.
            QVERIFY(single >= 2 * 10 + name->height() + list->rows()[0]->detailLabel()->height());
        }

        WindowFixture ui(pucks(count), size);
        PuckList* list = openList(ui);
        QCOMPARE(list->rows().size(), count);
        for (const PuckRow* row : list->rows()) {
            QCOMPARE(row->height(), single);
            const PeerLabel* name = row->nameLabel();
            QVERIFY2(name->width() >= name->sizeHint().width(), qPrintable(row->accessibleName()));
            QVERIFY(!name->text().contains(u'…'));
            QCOMPARE(name->height(), QFontMetrics(name->font()).height());
            QVERIFY(row->rect().contains(name->geometry()));
        }
        // The list and the drop box below it share the screen; neither covers the other.
        const QRect listBox = list->geometry();
        QVERIFY(listBox.bottom() < ui.view()->dropBox()->geometry().top());
        QVERIFY(ui.view()->dropBox()->height() >= 200);
        QVERIFY(ui.view()->rect().contains(ui.view()->footer()->geometry()));
        // Whatever is not shown is reached by scrolling, and the glass shows through the rows' gaps.
        QScrollArea* scroll = list->rowsScroll();
        const int rowsHeight = count * single + (count - 1) * 8;
        QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, rowsHeight - scroll->viewport()->height()));
        QVERIFY(scroll->viewport()->height() >= single);
        QVERIFY(!scroll->viewport()->autoFillBackground());
        QVERIFY(!scroll->widget()->autoFillBackground());

        // Chosen by the link (a connect from elsewhere), the last puck is brought into view.
        ui.bt->select(ui.bt->devices().last());
        settle();
        QVERIFY(list->rows().last()->selected());
        QVERIFY(shown(*list, list->rows().last()));
    }

    // Tab walks the rows, each brought into view as it takes the focus; Return on one that was
    // scrolled away since picks it and brings it back.
    void keyboardChoiceStaysInView()
    {
        WindowFixture ui(pucks(20), {980, 640});
        PuckList* list = openList(ui);
        list->rescanButton()->setFocus(Qt::TabFocusReason);
        for (PuckRow* row : list->rows()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), row);
            QVERIFY(shown(*list, row));
        }
        PuckRow* last = list->rows().last();
        QVERIFY(!last->selected());
        list->rowsScroll()->verticalScrollBar()->setValue(0);
        QVERIFY(!shown(*list, last));
        QTest::keyClick(last, Qt::Key_Return);
        settle();
        QVERIFY(last->selected());
        QVERIFY(shown(*list, last));
        // Another advertisement does not pull the list back once the user scrolls away.
        list->rowsScroll()->verticalScrollBar()->setValue(0);
        ui.clock.advance(1);
        settle();
        QCOMPARE(list->rowsScroll()->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TransferPucksTest)
#include "test_transfer_pucks.moc"
