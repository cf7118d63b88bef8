/*
 * Maps symbol names to font ligature names through one static table, and draws them. iconLigature
 * and hasIcon both read that table; iconFont builds the font at a whole pixel size; drawIcon
 * combines the two, drawing the ligature text centred in its rectangle.
 */
#include "Icons.h"

#include <QHash>
#include <QPainter>

namespace zd {

namespace {
const QHash<QString, QString>& table()
{
    // Built once, on the first call, and shared by every later lookup; several symbols share one
    // ligature, so the table cannot be inverted.
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("waveform.path.ecg"), QStringLiteral("monitor_heart")},
        {QStringLiteral("terminal"), QStringLiteral("terminal")},
        {QStringLiteral("arrow.up.doc.on.clipboard"), QStringLiteral("upload_file")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("arrow_circle_down")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("arrow_circle_down")},
        {QStringLiteral("arrow.up.circle.fill"), QStringLiteral("arrow_circle_up")},
        {QStringLiteral("cpu"), QStringLiteral("memory")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("account_circle")},
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral("bar_chart")},
        {QStringLiteral("lock.shield"), QStringLiteral("security")},
        {QStringLiteral("lock.shield.fill"), QStringLiteral("security")},
        {QStringLiteral("lock.fill"), QStringLiteral("lock")},
        {QStringLiteral("lock.open.fill"), QStringLiteral("lock_open")},
        {QStringLiteral("bolt.horizontal.circle.fill"), QStringLiteral("link_off")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("refresh")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("autorenew")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("north_east")},
        {QStringLiteral("arrow.down.right"), QStringLiteral("south_east")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow_forward")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check_circle")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("verified")},
        {QStringLiteral("circle.fill"), QStringLiteral("circle")},
        {QStringLiteral("doc.fill"), QStringLiteral("description")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("warning")},
        {QStringLiteral("externaldrive.badge.checkmark"), QStringLiteral("storage")},
        {QStringLiteral("key.fill"), QStringLiteral("key")},
        {QStringLiteral("key.horizontal.fill"), QStringLiteral("vpn_key")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("move_to_inbox")},
        {QStringLiteral("tray.and.arrow.down.fill"), QStringLiteral("move_to_inbox")},
        {QStringLiteral("wave.3.right"), QStringLiteral("sensors")},
        {QStringLiteral("antenna.radiowaves.left.and.right.slash"), QStringLiteral("sensors_off")},
        {QStringLiteral("xmark"), QStringLiteral("close")},
    };
    return symbols;
}
} // namespace

QString iconLigature(const QString& symbol)
{
    // An unknown symbol still yields drawable text, so callers that must tell it apart ask hasIcon
    // first.
    return table().value(symbol, QStringLiteral("radio_button_unchecked"));
}

bool hasIcon(const QString& symbol)
{
    return table().contains(symbol);
}

QFont iconFont(double size)
{
    QFont font(QStringLiteral("Material Icons"));
    // Pixel sizes must be whole and positive: 12.6 becomes 13, and 0.3 would round to 0, so it is
    // raised to 1.
    font.setPixelSize(qMax(1, qRound(size)));
    // Capitalisation or no-shaping would break the ligatures the glyphs are reached by.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

void drawIcon(QPainter& painter, const QRectF& rect, const QString& symbol, double size, const QColor& colour)
{
    // Font and pen are changed only inside the save and restore pair, so the caller's painter
    // comes back as it was.
    painter.save();
    painter.setFont(iconFont(size));
    painter.setPen(colour);
    // The ligature name is drawn as ordinary text; the font turns it into the glyph.
    painter.drawText(rect, Qt::AlignCenter, iconLigature(symbol));
    painter.restore();
}

} // namespace zd
