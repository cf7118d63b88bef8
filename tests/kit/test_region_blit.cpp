// Drawing an image over a region one rectangle at a time gives the very pixels a clip of the whole
// region gives: nothing outside the region is touched, and nothing inside is drawn twice (a
// translucent image would show it).
#include "kit/RegionBlit.h"

#include <QPainter>
#include <QTest>

using namespace zd;

class RegionBlitTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsUnderTheWholeRegion_data()
    {
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<qreal>("ratio");
        QRegion bands;
        for (int y = 0; y < 200; y += 8)
            bands += QRect(20 + y / 2, y, 60 + y % 40, 8);
        QTest::newRow("bands like the beam's") << bands << qreal(1);
        QTest::newRow("bands at scale 2") << bands << qreal(2);
        QTest::newRow("overlapping rectangles") << (QRegion(10, 10, 100, 100) + QRegion(60, 60, 100, 100)) << qreal(1);
        QRegion cells;
        for (int y = 0; y < 200; y += 6)
            for (int x = (y / 6) % 2 * 5; x < 170; x += 10)
                cells += QRect(x, y, 5, 6);
        QTest::newRow("a pixel cover's cells") << cells << qreal(1);
        QTest::newRow("nothing") << QRegion() << qreal(1);
    }
    void sameAsUnderTheWholeRegion()
    {
        QFETCH(QRegion, region);
        QFETCH(qreal, ratio);
        QImage picture(QSize(180, 220) * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor::fromRgb(x % 256, y % 256, (x * y) % 256, 40 + (x + y) % 200));
        const auto canvas = [ratio] {
            QImage image(QSize(200, 240) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(30, 60, 90));
            return image;
        };
        QImage wholeClip = canvas();
        {
            QPainter painter(&wholeClip);
            painter.setClipRegion(region);
            painter.drawImage(QPointF(5, 7), picture);
        }
        QImage byRects = canvas();
        {
            QPainter painter(&byRects);
            drawImageOver(painter, region, picture, QPointF(5, 7));
            // The painter's state is as it was: a fill afterwards covers the whole image.
            QVERIFY(!painter.hasClipping());
        }
        QCOMPARE(byRects, wholeClip);
        if (!region.isEmpty())
            QVERIFY(byRects != canvas());
    }
};

QTEST_MAIN(RegionBlitTest)
#include "test_region_blit.moc"
