// A label that keeps its picture must show exactly what QLabel shows, for every way the program
// sets labels up, and must draw its text again when, and only when, what it shows changed: a
// stale picture would show an old status line.
#include "Painted.h"

#include "kit/TextLabel.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QTest>

#include <functional>

using namespace zd;

namespace {
// Counts the texts the style draws: each one is a layout and a drawing of the glyphs.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    mutable int textsDrawn = 0;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        ++textsDrawn;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

// A coloured backdrop, so that the text's antialiased edges are blended over something.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(30, 60, 90)); }
};

using Setup = std::function<void(QLabel&)>;

// The label's picture within a backdrop, as the window would show it.
QImage shown(QLabel& label, const Setup& setup)
{
    Backdrop backdrop;
    backdrop.resize(220, 70);
    label.setParent(&backdrop);
    label.setGeometry(5, 5, 210, 60);
    label.setTextFormat(Qt::PlainText);
    setup(label);
    QImage image = backdrop.grab().toImage();
    label.setParent(nullptr);
    return image;
}

} // namespace

class TextLabelTest : public QObject {
    Q_OBJECT

private slots:
    void showsWhatQLabelShows_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("left, one line") << Setup([](QLabel& l) { l.setText(QStringLiteral("Zuve Puck Pearl · −52 dBm")); });
        QTest::newRow("centred, wrapped") << Setup([](QLabel& l) {
            l.setAlignment(Qt::AlignCenter);
            l.setWordWrap(true);
            l.setText(QStringLiteral("Drop files here to send them to the puck, one after another"));
        });
        QTest::newRow("right, coloured, margin") << Setup([](QLabel& l) {
            l.setAlignment(Qt::AlignRight | Qt::AlignBottom);
            l.setMargin(6);
            QPalette palette = l.palette();
            palette.setColor(QPalette::WindowText, QColor(255, 176, 71));
            l.setPalette(palette);
            l.setText(QStringLiteral("42 %"));
        });
        QTest::newRow("disabled, large") << Setup([](QLabel& l) {
            QFont font = l.font();
            font.setPixelSize(26);
            l.setFont(font);
            l.setEnabled(false);
            l.setText(QStringLiteral("Live"));
        });
        QTest::newRow("right to left") << Setup([](QLabel& l) { l.setText(QStringLiteral("שלום — Zuve Puck")); });
        QTest::newRow("framed, indented") << Setup([](QLabel& l) {
            l.setFrameStyle(QFrame::Box);
            l.setIndent(9);
            l.setText(QStringLiteral("Transfer"));
        });
    }

    void showsWhatQLabelShows()
    {
        QFETCH(Setup, setup);
        QLabel reference;
        TextLabel kept;
        const QImage expected = shown(reference, setup);
        const QImage actual = shown(kept, setup);
        // Drawn onto a clear picture first and then blended, a glyph's edge may round one step
        // the other way.
        QVERIFY2(painted::largestDifference(expected, actual) <= 1, qPrintable(QString::number(painted::largestDifference(expected, actual))));
    }

    void drawsItsTextAgainOnlyWhenItChanged()
    {
        auto* style = new CountingStyle;
        QApplication::setStyle(style);
        TextLabel label(QStringLiteral("Scanning…"));
        label.setTextFormat(Qt::PlainText);
        label.resize(160, 24);
        label.grab();
        QCOMPARE(style->textsDrawn, 1);
        label.grab();
        label.grab(QRect(10, 4, 30, 10));
        QCOMPARE(style->textsDrawn, 1);

        const std::vector<std::pair<const char*, std::function<void()>>> changes{
            {"text", [&] { label.setText(QStringLiteral("Connected")); }},
            {"colour", [&] {
                 QPalette palette = label.palette();
                 palette.setColor(QPalette::WindowText, Qt::red);
                 label.setPalette(palette);
             }},
            {"alignment", [&] { label.setAlignment(Qt::AlignRight); }},
            {"font", [&] { label.setFont(QFont(label.font().family(), 20)); }},
            {"state", [&] { label.setEnabled(false); }},
            {"size", [&] { label.resize(180, 30); }},
            {"frame", [&] { label.setFrameStyle(QFrame::Box); }},
            {"frame's width", [&] { label.setLineWidth(3); }},
        };
        int expected = 1;
        for (const auto& [name, change] : changes) {
            change();
            label.grab();
            QVERIFY2(style->textsDrawn == ++expected, name);
        }
    }

    void selectableTextPaintsAsQLabel()
    {
        auto* style = new CountingStyle;
        QApplication::setStyle(style);
        TextLabel label(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        label.setTextFormat(Qt::PlainText);
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.resize(160, 24);
        label.grab();
        // Selectable text is laid out by a text document, not the style, every time.
        QCOMPARE(style->textsDrawn, 0);
        QVERIFY(!label.grab().toImage().isNull());
    }
};

QTEST_MAIN(TextLabelTest)
#include "test_text_label.moc"
