// Text a peer controls, as the kit makes it safe to show: every control character visible and
// harmless, the name isolated from the words around it, and shortened without cutting our words.
#include "kit/PeerText.h"
#include "kit/ZuveFonts.h"

#include <QApplication>
#include <QTest>

using namespace zd;

namespace {
// The Unicode first-strong isolate and pop-directional-isolate marks: every isolated or elided
// result must open with the one and close with the other around the peer's text.
const QChar FSI(char16_t(0x2068));
const QChar PDI(char16_t(0x2069));

// Whether `text` holds anything that breaks a line, draws nothing, or changes the direction of
// the text around it.
bool hasControl(const QString& text)
{
    // Walks UTF-16 units singly, so surrogate halves of emoji fall in none of the ranges below and
    // never count as control.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Covers C0 controls, DEL, the C1 range, the line and paragraph separators, embeddings,
        // overrides, isolates and the three direction marks.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
            || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C)
            return true;
    }
    return false;
}

// Builds a string from raw UTF-16 units, so a row can hold a nul a literal would end at: u({'A',
// 0, 'B'}) has size 3.
QString u(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t c : units)
        text.append(QChar(c));
    return text;
}
} // namespace

class PeerTextTest : public QObject {
    Q_OBJECT

private slots:
    void oneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // U+FFFD, the replacement character, is expected one for one wherever a C1 control, a
        // separator or a direction control stood.
        const QString rep = u({0xFFFD});
        QTest::newRow("plain") << "Zuve Puck Pearl" << "Zuve Puck Pearl";
        QTest::newRow("empty stays empty") << "" << "";
        // C0 controls and DEL are expected as their visible Control Pictures symbols instead, so
        // \r\n becomes two symbols, not one.
        QTest::newRow("line feed") << "Zuve Puck\nEvil" << QStringLiteral("Zuve Puck␊Evil");
        QTest::newRow("carriage return, line feed") << "A\r\nB" << QStringLiteral("A␍␊B");
        QTest::newRow("tab") << "A\tB" << QStringLiteral("A␉B");
        QTest::newRow("nul") << QString(u({'A', 0, 'B'})) << QStringLiteral("A␀B");
        QTest::newRow("ANSI escape") << "Zuve Puck\x1b[31mRed" << QStringLiteral("Zuve Puck␛[31mRed");
        QTest::newRow("delete") << "A\x7f" << QStringLiteral("A␡");
        QTest::newRow("C1 next line") << QString(u({'A', 0x85, 'B'})) << "A" + rep + "B";
        QTest::newRow("C1 CSI") << QString(u({'A', 0x9B, 'B'})) << "A" + rep + "B";
        QTest::newRow("line separator") << QString(u({'A', 0x2028, 'B'})) << "A" + rep + "B";
        QTest::newRow("paragraph separator") << QString(u({'A', 0x2029, 'B'})) << "A" + rep + "B";
        QTest::newRow("right-to-left override") << "Zuve Puck " + u({0x202E}) + "txt.exe" << "Zuve Puck " + rep + "txt.exe";
        QTest::newRow("left-to-right override") << u({0x202D}) + "x" << rep + "x";
        QTest::newRow("embeddings and pop") << u({0x202A, 0x202B, 0x202C}) << rep + rep + rep;
        QTest::newRow("isolates") << u({0x2066, 0x2067, 0x2068, 0x2069}) << rep + rep + rep + rep;
        QTest::newRow("marks") << u({0x200E, 0x200F, 0x061C}) << rep + rep + rep;
        // Right-to-left letters, the joiner inside an emoji and accented letters are ordinary text
        // and must come through unchanged.
        QTest::newRow("right-to-left letters stay") << u({0x05E9, 0x05DC, 0x05D5, 0x05DD}) << u({0x05E9, 0x05DC, 0x05D5, 0x05DD});
        QTest::newRow("emoji joiner stays") << QStringLiteral("Puck 👩‍🚀") << QStringLiteral("Puck 👩‍🚀");
        QTest::newRow("accents stay") << QStringLiteral("Zuve Puck ß-7 é") << QStringLiteral("Zuve Puck ß-7 é");
    }
    void oneLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(oneLinePeerText(name), shown);
        QVERIFY(!hasControl(oneLinePeerText(name)));
        // Shown twice, it is the same: callers may pass on what another made safe.
        QCOMPARE(oneLinePeerText(oneLinePeerText(name)), shown);
    }

    void isolated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inner");
        QTest::newRow("plain") << "Zuve Puck" << "Zuve Puck";
        QTest::newRow("line feed") << "Zuve Puck\nEvil" << QStringLiteral("Zuve Puck␊Evil");
        // A pop of the peer's own would end the isolate early and let the rest leak out.
        QTest::newRow("peer's own pop") << "a" + u({0x2069, 0x202E}) + "b" << "a" + u({0xFFFD, 0xFFFD}) + "b";
    }
    void isolated()
    {
        QFETCH(QString, name);
        QFETCH(QString, inner);
        const QString shown = isolatedPeerText(name);
        // Exactly one isolate pair wraps the text, and the counts below prove that the peer's own
        // FSI or PDI never survives inside it, as the third row needs.
        QCOMPARE(shown, FSI + inner + PDI);
        QCOMPARE(shown.count(FSI), 1);
        QCOMPARE(shown.count(PDI), 1);
        // mid(1, size - 2) drops the wrapping marks: for "Zuve Puck", the 11-unit result yields
        // the 9 units between them.
        QVERIFY(!hasControl(shown.mid(1, shown.size() - 2)));
    }

    void isolatedEmptyStaysEmpty() { QVERIFY(isolatedPeerText({}).isEmpty()); }

    void elided_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "UPLOAD TO " << "ZUVE PUCK" << "" << 400.0 << false;
        QTest::newRow("10 kB name") << "UPLOAD TO " << "ZUVE PUCK" + QString(10000, u'X') << "" << 240.0 << true;
        QTest::newRow("line feed in a long name") << "Connected to " << "Zuve Puck\nEvil" + QString(200, u'e') << "" << 200.0 << true;
        QTest::newRow("suffix stays") << "" << "Zuve Puck" + QString(500, u'y') << " — idle 42s" << 220.0 << true;
        QTest::newRow("override cut") << "" << "Zuve Puck " + u({0x202E}) + "txt.exe" + QString(300, u'z') << "" << 150.0 << true;
        // At width 10 not even "UPLOAD TO " fits, so the name is cut down to "…" and the width
        // check at the end is skipped.
        QTest::newRow("no room for the name") << "UPLOAD TO " << "ZUVE PUCK" << "" << 10.0 << true;
    }
    void elided()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(qreal, width);
        QFETCH(bool, cut);
        const QFontMetricsF metrics(systemFont(13, QFont::Medium));
        const QString shown = elidedPeerText(prefix, name, suffix, metrics, width);
        QVERIFY2(shown.startsWith(prefix + FSI), qPrintable(shown));
        QVERIFY2(shown.endsWith(PDI + suffix), qPrintable(shown));
        // Takes what lies between the isolates: with prefix "UPLOAD TO " (10 units) and no suffix,
        // a 30-unit result gives mid(11, 18).
        const QString peer = shown.mid(prefix.size() + 1, shown.size() - prefix.size() - suffix.size() - 2);
        QVERIFY(!hasControl(peer));
        if (cut) {
            QVERIFY2(peer.endsWith(QStringLiteral("…")), qPrintable(peer));
            // chopped(1) drops the ellipsis; what remains must begin the one-line text, so the cut
            // keeps the start of the name, never a piece from its middle.
            QVERIFY(oneLinePeerText(name).startsWith(peer.chopped(1)));
        } else {
            QCOMPARE(peer, oneLinePeerText(name));
        }
        // What does not fit is only our own words when there is no room even for "…".
        if (metrics.horizontalAdvance(prefix + QStringLiteral("…") + suffix) <= width)
            QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(QString::number(metrics.horizontalAdvance(shown))));
    }

    void elidedEmptyNameKeepsOurWords()
    {
        // With an empty name and suffix, the result is the prefix alone, with no ellipsis and no
        // isolate pair around nothing.
        const QFontMetricsF metrics(systemFont(12));
        QCOMPARE(elidedPeerText(QStringLiteral("UPLOAD TO "), {}, {}, metrics, 300), QStringLiteral("UPLOAD TO "));
    }
};

// QTEST_MAIN builds the application object before the slots run, which the font metrics in the
// elision tests need.
QTEST_MAIN(PeerTextTest)
#include "test_peer_text.moc"
