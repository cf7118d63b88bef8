// land-mask: rasterises land outlines (see export_land.R) into the background's 300 × 135
// equirectangular land mask, one text row of "0" (sea) and "1" (land) per line, north first.
//
// The background draws a stylised globe, so the mask keeps only the inhabited band of the
// continents (rows 6 to 108, about 82° N to 55° S) and replaces Antarctica by a solid polar band
// (rows 122 to 130); the rows around them stay empty.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int Columns = 300;
constexpr int Rows = 135;
constexpr int Oversample = 12; // sub-samples per cell edge; a cell is land when half is covered
constexpr int FirstContinentRow = 6;
constexpr int LastContinentRow = 108;
constexpr int FirstPolarRow = 122;
constexpr int LastPolarRow = 130;

QPointF project(double lon, double lat)
{
    return {(lon + 180.0) / 360.0 * Columns * Oversample, (90.0 - lat) / 180.0 * Rows * Oversample};
}

// Each country is filled on its own with the even-odd rule, so its holes (lakes) stay open.
QImage rasterise(QTextStream& in)
{
    QImage image(Columns * Oversample, Rows * Oversample, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath country;
    country.setFillRule(Qt::OddEvenFill);
    QPolygonF ring;
    auto closeRing = [&] {
        if (ring.size() > 2)
            country.addPolygon(ring);
        ring.clear();
    };
    auto closeCountry = [&] {
        closeRing();
        painter.drawPath(country);
        country = QPainterPath();
        country.setFillRule(Qt::OddEvenFill);
    };
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line == u"P") {
            closeCountry();
        } else if (line == u"R") {
            closeRing();
        } else if (!line.isEmpty()) {
            const auto parts = line.split(u' ', Qt::SkipEmptyParts);
            if (parts.size() == 2)
                ring << project(parts[0].toDouble(), parts[1].toDouble());
        }
    }
    closeCountry();
    return image;
}

bool isLand(const QImage& image, int row, int column)
{
    int covered = 0;
    for (int y = 0; y < Oversample; ++y) {
        const uchar* line = image.constScanLine(row * Oversample + y) + column * Oversample;
        for (int x = 0; x < Oversample; ++x)
            covered += line[x] > 127;
    }
    return covered * 2 >= Oversample * Oversample;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: land-mask <outlines.txt> <mask.txt>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    QFile target(QString::fromLocal8Bit(argv[2]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text) || !target.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "land-mask: cannot open the input or the output file\n");
        return 1;
    }
    QTextStream in(&source);
    const QImage land = rasterise(in);
    QTextStream out(&target);
    int cells = 0;
    for (int row = 0; row < Rows; ++row) {
        QString text(Columns, u'0');
        const bool polar = row >= FirstPolarRow && row <= LastPolarRow;
        const bool continents = row >= FirstContinentRow && row <= LastContinentRow;
        for (int column = 0; column < Columns; ++column)
            if (polar || (continents && isLand(land, row, column)))
                text[column] = u'1';
        cells += int(text.count(u'1'));
        out << text << '\n';
    }
    std::fprintf(stderr, "land-mask: %d land cells\n", cells);
    return 0;
}
