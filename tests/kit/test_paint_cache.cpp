// A cached picture is drawn again exactly when what it shows changed: its look, or an explicit
// invalidation; otherwise it is copied. A stale picture would show a row chosen that is not.
#include "kit/PaintCache.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

using namespace zd;

namespace {
class Swatch : public QWidget {
public:
    PaintCache cache;
    std::pair<bool, QString> look{false, QStringLiteral("Live")};
    int drawn = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        cache.paint(this, event, look, [this](QPainter& painter) {
            ++drawn;
            painter.fillRect(rect(), look.first ? Qt::yellow : Qt::darkGray);
        });
    }
};
} // namespace

class PaintCacheTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAgainOnlyForAnotherLook()
    {
        Swatch swatch;
        swatch.resize(40, 20);
        const auto colourShown = [&] { return swatch.grab().toImage().pixelColor(20, 10); };
        QCOMPARE(colourShown(), QColor(Qt::darkGray));
        colourShown();
        QCOMPARE(swatch.drawn, 1);

        swatch.look.first = true;
        QCOMPARE(colourShown(), QColor(Qt::yellow));
        QCOMPARE(swatch.drawn, 2);
        swatch.look.second = QStringLiteral("Konsole");
        colourShown();
        QCOMPARE(swatch.drawn, 3);

        swatch.cache.invalidate();
        colourShown();
        QCOMPARE(swatch.drawn, 4);
        swatch.resize(60, 20);
        colourShown();
        QCOMPARE(swatch.drawn, 5);
    }
};

QTEST_MAIN(PaintCacheTest)
#include "test_paint_cache.moc"
