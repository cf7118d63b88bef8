// The Linux pieces under the voice manager that can be checked without a sound device: the
// conversion to the recogniser's rate, the private folder for reply audio, the choice of the
// desktop's sound settings, the speech rate, and the generated sounds as GStreamer reads them.
#include "WavFile.h"

#include "voice/MediaFilePlayer.h"
#include "voice/ReplyAudioFile.h"
#include "voice/Resampler.h"
#include "voice/SoundSettings.h"
#include "voice/TextSpeech.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zd;

Q_DECLARE_METATYPE(std::optional<zd::SettingsCommand>)

namespace {

std::vector<float> tone(double hz, int rate, double seconds)
{
    std::vector<float> samples(size_t(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return samples;
}

std::vector<std::int16_t> convertInBlocks(const std::vector<float>& input, int rate, size_t block)
{
    Resampler resampler(16000);
    std::vector<std::int16_t> out;
    for (size_t at = 0; at < input.size(); at += block)
        resampler.convert(std::span(input).subspan(at, std::min(block, input.size() - at)), rate, out);
    return out;
}

} // namespace

class VoicePlatformTest : public QObject {
    Q_OBJECT

private slots:
    void resamplingIsTheSameWhateverTheBlocks_data();
    void resamplingIsTheSameWhateverTheBlocks();
    void replyAudioStaysInAPrivateFolder_data();
    void replyAudioStaysInAPrivateFolder();
    void replyFolderOfSomebodyElseIsNotUsed();
    void replyAudioIsWrittenForItsOwnerOnly_data();
    void replyAudioIsWrittenForItsOwnerOnly();
    void soundSettingsOfTheInstalledDesktop_data();
    void soundSettingsOfTheInstalledDesktop();
    void speechRateOnQtsScale();
    void generatedSoundsPlayOnThisSystem_data();
    void generatedSoundsPlayOnThisSystem();
    void loadingMusicLoopsWithoutASeam();
    void playerReportsUnplayableFilesAsFinished();
    void speechThatCannotBeVoicedStillFinishes();
};

void VoicePlatformTest::resamplingIsTheSameWhateverTheBlocks_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("espeak's 22.05 kHz") << 22050;
    QTest::newRow("a sound card's 48 kHz") << 48000;
    QTest::newRow("already 16 kHz") << 16000;
    QTest::newRow("8 kHz, upsampled") << 8000;
}

void VoicePlatformTest::resamplingIsTheSameWhateverTheBlocks()
{
    QFETCH(int, rate);
    const std::vector<float> input = tone(440, rate, 0.5);
    const std::vector<std::int16_t> whole = convertInBlocks(input, rate, input.size());
    // Half a second at the recogniser's rate, to within one input sample.
    QVERIFY2(std::abs(int(whole.size()) - 8000) <= 16000 / rate + 1, qPrintable(QString::number(whole.size())));
    QCOMPARE(convertInBlocks(input, rate, 1024), whole);
    QCOMPARE(convertInBlocks(input, rate, 333), whole);
    // Still the 440 Hz tone: zero crossings at twice its frequency.
    int crossings = 0;
    for (size_t i = 1; i < whole.size(); ++i)
        crossings += (whole[i - 1] < 0) != (whole[i] < 0);
    QVERIFY2(std::abs(crossings - 440) <= 2, qPrintable(QString::number(crossings)));
}

void VoicePlatformTest::replyAudioIsWrittenForItsOwnerOnly_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<QString>("before"); // what lies in the folder already
    QTest::newRow("first reply") << 022 << "";
    QTest::newRow("over an older reply readable by all") << 022 << "reply";
    QTest::newRow("over a part left by a crash") << 022 << "part";
    QTest::newRow("a umask that lets everybody write") << 0 << "";
}

void VoicePlatformTest::replyAudioIsWrittenForItsOwnerOnly()
{
    QFETCH(int, umask);
    QFETCH(QString, before);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zuve_reply.mp3"));
    const auto readableByAll = [](const QString& file) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    };
    if (before == u"reply")
        readableByAll(path);
    if (before == u"part")
        readableByAll(path + QStringLiteral(".part"));
    // A mode set after the file is made shows as a change of its attributes; made with its mode,
    // it has none.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_ATTRIB) >= 0);
    const mode_t previous = ::umask(mode_t(umask));
    const bool written = writeReplyAudio(path, QByteArray("ID3 the answer"));
    ::umask(previous);
    char events[4096];
    const ssize_t changed = ::read(watch, events, sizeof events);
    ::close(watch);
    QVERIFY(written);
    QCOMPARE(changed, ssize_t(-1));

    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0600);
    QFile reply(path);
    QVERIFY(reply.open(QIODevice::ReadOnly));
    QCOMPARE(reply.readAll(), QByteArray("ID3 the answer"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("zuve_reply.mp3")});
}

void VoicePlatformTest::replyAudioStaysInAPrivateFolder_data()
{
    QTest::addColumn<bool>("runtimeExists");
    QTest::addColumn<QString>("expectedUnder");
    QTest::newRow("session runtime folder") << true << "runtime/ziredozever";
    QTest::newRow("no runtime folder: the cache") << false << "cache/voice";
}

void VoicePlatformTest::replyAudioStaysInAPrivateFolder()
{
    QFETCH(bool, runtimeExists);
    QFETCH(QString, expectedUnder);
    QTemporaryDir home;
    QDir(home.path()).mkdir(QStringLiteral("cache"));
    if (runtimeExists)
        QDir(home.path()).mkdir(QStringLiteral("runtime"));
    const auto path = privateReplyAudioPath(runtimeExists ? home.filePath(QStringLiteral("runtime")) : QString(),
                                            home.filePath(QStringLiteral("cache")));
    QVERIFY(path);
    QCOMPARE(*path, home.filePath(expectedUnder + QStringLiteral("/zuve_reply.mp3")));
    const QFileInfo folder(QFileInfo(*path).path());
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(folder.permissions() & owner, owner);
    QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
    QVERIFY(!path->startsWith(QStringLiteral("/tmp/")) || home.path().startsWith(QStringLiteral("/tmp/")));
}

void VoicePlatformTest::replyFolderOfSomebodyElseIsNotUsed()
{
    QTemporaryDir home;
    // A link planted where the folder should be is not followed.
    QVERIFY(QFile::link(home.path(), home.filePath(QStringLiteral("ziredozever"))));
    QVERIFY(!privateReplyAudioPath(home.path(), QString()));
    QVERIFY(!privateReplyAudioPath(QStringLiteral("relative/folder"), QString()));
    // The session's own, as the program uses it, is never the shared /tmp.
    if (const auto own = replyAudioPath())
        QVERIFY(!QFileInfo(*own).path().startsWith(QStringLiteral("/tmp")));
}

void VoicePlatformTest::soundSettingsOfTheInstalledDesktop_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<std::optional<SettingsCommand>>("command");
    const SettingsCommand gnome{QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("sound")}};
    const SettingsCommand plasma{QStringLiteral("/usr/bin/systemsettings"), {QStringLiteral("kcm_pulseaudio")}};
    const SettingsCommand mixer{QStringLiteral("/usr/bin/pavucontrol"), {}};
    const QStringList all{QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
                          QStringLiteral("pavucontrol")};
    QTest::newRow("GNOME") << "ubuntu:GNOME" << all << std::optional(gnome);
    QTest::newRow("Plasma prefers its own") << "KDE" << all << std::optional(plasma);
    QTest::newRow("Plasma without its settings") << "KDE" << QStringList{all[0], all[2]} << std::optional(gnome);
    QTest::newRow("only the mixer") << "XFCE" << QStringList{all[2]} << std::optional(mixer);
    QTest::newRow("nothing installed") << "XFCE" << QStringList{} << std::optional<SettingsCommand>();
}

void VoicePlatformTest::soundSettingsOfTheInstalledDesktop()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, installed);
    QFETCH(std::optional<SettingsCommand>, command);
    const auto found = soundSettingsCommand(desktop, [&](const QString& name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    });
    QCOMPARE(found.has_value(), command.has_value());
    if (command)
        QVERIFY(*found == *command);
}

void VoicePlatformTest::speechRateOnQtsScale()
{
    QCOMPARE(TextSpeech::qtRate(0.5), 0.0);
    QCOMPARE(TextSpeech::qtRate(0.0), -1.0);
    QCOMPARE(TextSpeech::qtRate(1.0), 1.0);
}

void VoicePlatformTest::generatedSoundsPlayOnThisSystem_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"zuve_greeting", "zuve_ack1", "zuve_ack2", "zuve_ack3", "zuve_ack4", "zuve_auth",
                             "zuve_welcomeback", "loading_music"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void VoicePlatformTest::generatedSoundsPlayOnThisSystem()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral(ZD_BUILD_RESOURCES "/") + name + QStringLiteral(".wav");
    const std::optional<WavSound> sound = readWav(path);
    QVERIFY2(sound, qPrintable(path));
    QVERIFY(sound->seconds() > 0.5);
    // GStreamer, as the player uses it, reads the file: loading it is work, not waiting for time.
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    QSignalSpy status(&player, &QMediaPlayer::mediaStatusChanged);
    QSignalSpy duration(&player, &QMediaPlayer::durationChanged);
    player.setSource(QUrl::fromLocalFile(path));
    while (player.mediaStatus() != QMediaPlayer::LoadedMedia && player.mediaStatus() != QMediaPlayer::InvalidMedia)
        QVERIFY(status.wait(20000));
    QVERIFY2(player.mediaStatus() == QMediaPlayer::LoadedMedia, qPrintable(player.errorString()));
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    QVERIFY(player.hasAudio());
    while (player.duration() <= 0)
        QVERIFY(duration.wait(20000));
    QVERIFY2(std::abs(player.duration() - sound->seconds() * 1000) < 100, qPrintable(QString::number(player.duration())));
}

void VoicePlatformTest::loadingMusicLoopsWithoutASeam()
{
    const auto music = readWav(QStringLiteral(ZD_BUILD_RESOURCES "/loading_music.wav"));
    QVERIFY(music && music->seconds() >= 10);
    const std::vector<float>& s = music->samples;
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // From the last sample back to the first is a step like any other: no click at the loop.
    QVERIFY(std::abs(s.front() - s.back()) <= largestStep);
    // And it starts and ends in the middle of the music, not in silence faded to it.
    QVERIFY(std::abs(s.front()) > 0.01f || std::abs(s[100]) > 0.01f);
}

void VoicePlatformTest::playerReportsUnplayableFilesAsFinished()
{
    MediaFilePlayer player;
    QSignalSpy finished(&player, &AudioPlayer::finished);
    QVERIFY(!player.play(QStringLiteral("/nonexistent/zuve_reply.mp3")));
    // A reply that is not audio at all: the turn must not stick waiting for its end.
    QTemporaryDir dir;
    QFile garbage(dir.filePath(QStringLiteral("zuve_reply.mp3")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();
    QVERIFY(player.play(garbage.fileName()));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
}

// Flite without a sound device goes to its error state on the first utterance and stays there;
// each utterance must still report its end, or the voice turn that spoke it never ends. Where a
// sound device exists the short word is simply spoken to its end.
void VoicePlatformTest::speechThatCannotBeVoicedStillFinishes()
{
    TextSpeech speech;
    QSignalSpy finished(&speech, &SpeechSynth::finished);
    for (int utterance = 1; utterance <= 2; ++utterance) {
        speech.say(QStringLiteral("Hi."), 0.5);
        while (finished.size() < utterance)
            QVERIFY(finished.wait(20000));
    }
    QCOMPARE(finished.size(), 2);
}

QTEST_MAIN(VoicePlatformTest)
#include "test_voice_platform.moc"
