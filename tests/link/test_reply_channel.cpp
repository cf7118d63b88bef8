// The assistant's reply channel on its own: questions out, reply texts and clips in.
#include "FrameBytes.h"

#include "link/ReplyChannel.h"

#include <QtTest>

using namespace zd;

namespace {

// A channel whose questions are kept instead of written, and whose results are collected.
struct ReplyFixture {
    QList<QByteArray> sent;
    QStringList texts;
    QList<QByteArray> clips;
    ReplyChannel replies;

    // The writer lambda captures this and appends to sent; sent is declared before replies, so it
    // is built before the channel and outlives it.
    ReplyFixture() : replies([this](const QByteArray& question) { sent << question; })
    {
        // Both connections are made before any test drives the channel, so every replied and spoke
        // emission is recorded in order.
        QObject::connect(&replies, &ReplyChannel::replied, [this](const QString& text) { texts << text; });
        QObject::connect(&replies, &ReplyChannel::spoke, [this](const QByteArray& clip) { clips << clip; });
    }
};

} // namespace

class ReplyChannelTest : public QObject {
    Q_OBJECT
private slots:
    void questionsGoOutAsCompactJson_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("plain") << "What's the weather?" << QList<QByteArray>{"{\"q\":\"What's the weather?\"}"};
        // The double quotes and the line break must come out escaped as \" and \n inside one
        // compact object.
        QTest::newRow("quotes and a line break") << "say \"hi\"\nnow" << QList<QByteArray>{"{\"q\":\"say \\\"hi\\\"\\nnow\"}"};
        QTest::newRow("empty") << "" << QList<QByteArray>{R"({"q":""})"};
        // A lone low surrogate (0xDC00) is expected to make ask write nothing at all.
        QTest::newRow("not valid Unicode: nothing goes out") << QString(QChar(0xDC00)) << QList<QByteArray>{};
    }
    void questionsGoOutAsCompactJson()
    {
        QFETCH(QString, question);
        ReplyFixture channel;
        channel.replies.ask(question);
        QTEST(channel.sent, "sent");
    }

    void replyTexts_data()
    {
        QTest::addColumn<QByteArray>("notification");
        QTest::addColumn<QStringList>("texts");
        // Extra keys such as "x" are ignored; a text is expected only when "r" holds a non-empty
        // string.
        QTest::newRow("a reply") << QByteArray(R"({"r":"Hello","x":1})") << QStringList{"Hello"};
        QTest::newRow("empty reply") << QByteArray(R"({"r":""})") << QStringList{};
        // A number, a differently named key, a top-level array and truncated JSON are all expected
        // to produce no replied signal.
        QTest::newRow("reply not a string") << QByteArray(R"({"r":5})") << QStringList{};
        QTest::newRow("other key") << QByteArray(R"({"reply":"x"})") << QStringList{};
        QTest::newRow("array") << QByteArray(R"(["r"])") << QStringList{};
        QTest::newRow("broken JSON") << QByteArray("{\"r\":\"Hi\"") << QStringList{};
    }
    void replyTexts()
    {
        QFETCH(QByteArray, notification);
        ReplyFixture channel;
        channel.replies.handleChat(notification);
        QTEST(channel.texts, "texts");
    }

    void audioClips_data()
    {
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QList<QByteArray>>("clips");
        // The data payloads are joined in arrival order: "ab" + "cd" + "e" gives the single clip
        // "abcde" at the end frame.
        QTest::newRow("start, three data frames, end")
            << QList<QByteArray>{control(R"({"start":1})"), data("ab"), data("cd"), data("e"), control(R"({"end":1})")}
            << QList<QByteArray>{"abcde"};
        // An end frame with nothing gathered emits no clip, and end set to true works like 1.
        QTest::newRow("end with no data") << QList<QByteArray>{control(R"({"start":1})"), control(R"({"end":true})")}
                                          << QList<QByteArray>{};
        // The second end finds the buffer already emptied by the first, so only "x" comes out.
        QTest::newRow("two ends in a row")
            << QList<QByteArray>{data("x"), control(R"({"end":1})"), control(R"({"end":1})")} << QList<QByteArray>{"x"};
        // The lone 0x07 byte adds no audio, and an end key holding null still closes the clip.
        QTest::newRow("type byte only adds nothing")
            << QList<QByteArray>{control("{}"), QByteArray(1, '\x07'), data("z"), control(R"({"end":null})")}
            << QList<QByteArray>{"z"};
        // Control frame {"n":3} has no end key, yet the buffered "old" is discarded, so only "new"
        // is emitted.
        QTest::newRow("a start drops a clip left open")
            << QList<QByteArray>{data("old"), control(R"({"n":3})"), data("new"), control(R"({"end":1})")} << QList<QByteArray>{"new"};
        // The truncated object, the array and the empty frame all leave "keep" buffered until the
        // valid end frame.
        QTest::newRow("malformed control frames change nothing")
            << QList<QByteArray>{data("keep"), control("{\"end\""), control("[1]"), QByteArray(), control(R"({"end":1})")}
            << QList<QByteArray>{"keep"};
    }
    void audioClips()
    {
        QFETCH(QList<QByteArray>, frames);
        ReplyFixture channel;
        // Frames are fed one call at a time because the channel keeps the partly gathered clip
        // between calls.
        for (const QByteArray& frame : frames)
            channel.replies.handleAudio(frame);
        QTEST(channel.clips, "clips");
    }
};

QTEST_GUILESS_MAIN(ReplyChannelTest)
#include "test_reply_channel.moc"
