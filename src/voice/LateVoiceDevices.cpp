#include "LateVoiceDevices.h"

#include "core/LateLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lateVoiceLog, "zd.voice", QtWarningMsg)

namespace zd {

namespace {

// Makes the real devices once and hands each to its stand-in.
class DeviceSource final : public QObject {
    Q_OBJECT
public:
    explicit DeviceSource(const QString& libraryName) : m_library(libraryName)
    {
        m_library.whenLoaded(this, [this](bool loaded) {
            if (loaded)
                make();
        });
    }
    void make()
    {
        // Set before anything can fail, so a missing entry is logged once and the devices are
        // never made twice.
        if (m_tried)
            return;
        m_tried = true;
        const auto makeDevices = reinterpret_cast<MakeVoiceDevices>(m_library.resolve(ZD_VOICE_LIBRARY_ENTRY));
        if (!makeDevices) {
            qCWarning(lateVoiceLog, "voice is unavailable: %s", qPrintable(m_library.errorString()));
            return;
        }
        VoiceDevices devices;
        makeDevices(&devices);
        emit made(&devices);
    }

signals:
    void made(zd::VoiceDevices* devices);

private:
    LateLibrary m_library;
    bool m_tried = false;
};

class LateCapture final : public AudioCapture {
public:
    explicit LateCapture(std::shared_ptr<DeviceSource> source) : m_source(std::move(source))
    {
        connect(m_source.get(), &DeviceSource::made, this, [this](VoiceDevices* devices) {
            m_real = std::move(devices->capture);
            if (m_real)
                connect(m_real.get(), &AudioCapture::inputsChanged, this, &AudioCapture::inputsChanged);
        });
    }
    bool start(PcmSink sink) override
    {
        // A use before the load finishes calls make here; if that yields no device, start returns
        // false.
        m_source->make();
        return m_real && m_real->start(std::move(sink));
    }
    void stop() override
    {
        if (m_real)
            m_real->stop();
    }

private:
    std::shared_ptr<DeviceSource> m_source;
    std::unique_ptr<AudioCapture> m_real;
};

class LateRecognizer final : public SpeechRecognizer {
public:
    explicit LateRecognizer(std::shared_ptr<DeviceSource> source) : m_source(std::move(source))
    {
        // A member QObject serves as the connection's context, so the connection ends when the
        // recognizer is destroyed.
        QObject::connect(m_source.get(), &DeviceSource::made, &m_receiver,
                         [this](VoiceDevices* devices) { m_real = std::move(devices->recognizer); });
    }
    bool supportsOnDeviceRecognition() const override
    {
        m_source->make();
        return m_real && m_real->supportsOnDeviceRecognition();
    }
    std::shared_ptr<RecognitionTask> startTask(bool onDevice, RecognitionHandler handler) override
    {
        m_source->make();
        // Without a real recognizer no task is returned.
        return m_real ? m_real->startTask(onDevice, std::move(handler)) : nullptr;
    }

private:
    std::shared_ptr<DeviceSource> m_source;
    QObject m_receiver;
    std::unique_ptr<SpeechRecognizer> m_real;
};

class LatePlayer final : public AudioPlayer {
public:
    explicit LatePlayer(std::shared_ptr<DeviceSource> source) : m_source(std::move(source))
    {
        connect(m_source.get(), &DeviceSource::made, this, [this](VoiceDevices* devices) {
            m_real = std::move(devices->player);
            if (m_real)
                connect(m_real.get(), &AudioPlayer::finished, this, &AudioPlayer::finished);
        });
    }
    bool play(const QString& path) override
    {
        m_source->make();
        return m_real && m_real->play(path);
    }
    void stop() override
    {
        if (m_real)
            m_real->stop();
    }

private:
    std::shared_ptr<DeviceSource> m_source;
    std::unique_ptr<AudioPlayer> m_real;
};

class LateSynth final : public SpeechSynth {
public:
    explicit LateSynth(std::shared_ptr<DeviceSource> source) : m_source(std::move(source))
    {
        connect(m_source.get(), &DeviceSource::made, this, [this](VoiceDevices* devices) {
            m_real = std::move(devices->synth);
            if (m_real)
                connect(m_real.get(), &SpeechSynth::finished, this, &SpeechSynth::finished);
        });
    }
    void say(const QString& text, double rate) override
    {
        m_source->make();
        if (m_real)
            m_real->say(text, rate);
        else // Nothing can voice it: the turn goes on as after a text the engine cannot speak.
            QMetaObject::invokeMethod(this, &SpeechSynth::finished, Qt::QueuedConnection);
    }
    void stop() override
    {
        if (m_real)
            m_real->stop();
    }

private:
    std::shared_ptr<DeviceSource> m_source;
    std::unique_ptr<SpeechSynth> m_real;
};

} // namespace

VoiceDevices makeLateVoiceDevices(const QString& libraryName)
{
    auto source = std::make_shared<DeviceSource>(libraryName);
    VoiceDevices devices;
    devices.capture = std::make_unique<LateCapture>(source);
    devices.recognizer = std::make_unique<LateRecognizer>(source);
    devices.player = std::make_unique<LatePlayer>(source);
    devices.synth = std::make_unique<LateSynth>(source);
    return devices;
}

} // namespace zd

#include "LateVoiceDevices.moc"
