// The application's icon as the build draws it for the hicolor theme: the scalable drawing is
// the same picture as the largest bitmap.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

class AppIconTest : public QObject {
    Q_OBJECT
private slots:
    void scalableIconIsTheLargestBitmap();
};

void AppIconTest::scalableIconIsTheLargestBitmap()
{
    const QString theme = QStringLiteral(ZD_ICON_THEME_FOLDER);
    const QString name = QStringLiteral(ZD_APP_ID);
    const QImage bitmap = QImage(theme + QStringLiteral("/512x512/apps/") + name + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(bitmap.size(), QSize(512, 512));
    QSvgRenderer svg(theme + QStringLiteral("/scalable/apps/") + name + QStringLiteral(".svg"));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 512, 512));

    QImage drawn(512, 512, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    // Gradients are stepped a little differently by the SVG renderer; shapes out of place or
    // missing differ by far more.
    int largest = 0;
    qsizetype apart = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const QRgb p = drawn.pixel(x, y), q = bitmap.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                    std::abs(qAlpha(p) - qAlpha(q))});
            largest = std::max(largest, d);
            apart += d > 24;
        }
    QVERIFY2(apart < 512 * 512 / 1000, qPrintable(QStringLiteral("%1 pixels apart, by up to %2").arg(apart).arg(largest)));
}

QTEST_MAIN(AppIconTest)
#include "test_app_icon.moc"
