#include "MicrophoneCapture.h"

#include <QAudioSource>
#include <QMediaDevices>

#include <cstring>
#include <memory>
#include <vector>

namespace zd {

namespace {

// 16 kHz mono is what the recogniser decodes; asking for it spares a conversion when the sound
// server offers it, which PulseAudio and PipeWire do.
QAudioFormat wantedFormat()
{
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

// The first channel of interleaved frames, as floats in [-1, 1].
void firstChannel(const QAudioFormat& format, const char* data, qsizetype bytes, std::vector<float>& out)
{
    const int frameBytes = format.bytesPerFrame();
    const qsizetype frames = frameBytes > 0 ? bytes / frameBytes : 0;
    out.resize(size_t(frames));
    for (qsizetype i = 0; i < frames; ++i)
        out[size_t(i)] = format.normalizedSampleValue(data + i * frameBytes);
}

} // namespace

class MicrophoneCapture::Reader : public QObject {
public:
    bool open(const QAudioDevice& device, PcmSink sink)
    {
        m_sink = std::move(sink);
        if (m_source && device.id() == m_device)
            return true;
        close();
        if (device.isNull())
            return false;
        QAudioFormat format = wantedFormat();
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        auto source = std::make_unique<QAudioSource>(device, format);
        QIODevice* stream = source->start();
        if (!stream || source->error() != QAudio::NoError)
            return false;
        m_format = source->format();
        m_device = device.id();
        m_source = std::move(source);
        connect(stream, &QIODevice::readyRead, this, [this, stream] { read(stream); });
        return true;
    }

    // Stopped and destroyed, not merely ignored: the sound server then lists no recording
    // stream of ours and the desktop's microphone indicator goes out.
    void close()
    {
        if (m_source)
            m_source->stop();
        m_source.reset();
        m_device.clear();
        m_pending.clear();
    }

    void forget()
    {
        close();
        m_sink = nullptr;
    }

private:
    void read(QIODevice* stream)
    {
        const QByteArray bytes = stream->readAll();
        m_pending.append(bytes);
        const int frameBytes = m_format.bytesPerFrame();
        const qsizetype whole = frameBytes > 0 ? m_pending.size() / frameBytes * frameBytes : 0;
        if (whole == 0)
            return;
        firstChannel(m_format, m_pending.constData(), whole, m_samples);
        m_pending.remove(0, whole);
        if (m_sink)
            m_sink(m_samples, m_format.sampleRate());
    }

    PcmSink m_sink;
    std::unique_ptr<QAudioSource> m_source;
    QByteArray m_device; // the id of the device m_source reads
    QAudioFormat m_format;
    QByteArray m_pending; // a partial frame left over from the last read
    std::vector<float> m_samples;
};

MicrophoneCapture::MicrophoneCapture() : m_reader(new Reader)
{
    m_thread.setObjectName(QStringLiteral("microphone"));
    m_reader->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    m_thread.start();
    // Qt reports a change of the default input as a change of the inputs.
    connect(&m_devices, &QMediaDevices::audioInputsChanged, this, &AudioCapture::inputsChanged);
}

MicrophoneCapture::~MicrophoneCapture()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

bool MicrophoneCapture::start(PcmSink sink)
{
    // The device list lives on the main thread; the source belongs to the reader's thread, and
    // opening it there is a short round trip to the sound server.
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    bool opened = false;
    QMetaObject::invokeMethod(
        m_reader,
        [this, &opened, &device, sink = std::move(sink)]() mutable { opened = m_reader->open(device, std::move(sink)); },
        Qt::BlockingQueuedConnection);
    return opened;
}

void MicrophoneCapture::stop()
{
    // Blocking, so that once it returns no buffer is on its way to the sink.
    QMetaObject::invokeMethod(m_reader, [reader = m_reader] { reader->forget(); }, Qt::BlockingQueuedConnection);
}

} // namespace zd
