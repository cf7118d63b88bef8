#include "SnapSession.h"

#include "kit/Appearance.h"
#include "shell/Translations.h"
#include "sim/SimCentral.h"

#include <cstdio>

namespace {
// The --scale option's value, read before the application exists: Qt takes the scale factor only
// from the environment, at start-up.
QByteArray scaleArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--scale" && i + 1 < argc)
            return argv[i + 1];
        if (argument.startsWith("--scale="))
            return argument.mid(8);
    }
    return {};
}

QApplication* offscreenApplication(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray scale = scaleArgument(argc, argv); !scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
    auto* app = new QApplication(argc, argv);
    // In the language the environment names (LANG=de_DE.UTF-8, LANGUAGE=de), as the program.
    zd::installTranslations(*app, QLocale::system());
    zd::applyZuveAppearance();
    return app;
}
} // namespace

SnapSession::SnapSession(int& argc, char** argv) : m_app(offscreenApplication(argc, argv))
{
    // Every frame is the session's, on the virtual clock: the display's timer runs on the wall
    // clock, and a frame of its own now and then made the picture depend on how fast the
    // machine ran (the city markers and the dots, which may lag a frame or two, came out
    // differently from run to run).
    frames.setManual(true);
}

void SnapSession::parse(QCommandLineParser& parser)
{
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("size"), QStringLiteral("window size"), QStringLiteral("WxH"), QStringLiteral("1280x800")},
        {QStringLiteral("out"), QStringLiteral("the PNG to write"), QStringLiteral("file"), QStringLiteral("snap.png")},
        {QStringLiteral("scale"), QStringLiteral("device pixels per point, as on a high-density screen"), QStringLiteral("factor"),
         QStringLiteral("1")},
    });
    parser.process(*m_app);
    const QStringList wh = parser.value(QStringLiteral("size")).split(u'x');
    m_size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    m_out = parser.value(QStringLiteral("out"));
}

zd::sim::SimWorld& SnapSession::world()
{
    if (!m_world) {
        m_world = std::make_unique<zd::sim::SimWorld>(clock);
        m_pearl = &m_world->addPuck(QStringLiteral("Zuve Puck Pearl"), -52);
        m_world->addPuck(QStringLiteral("Zuve Puck Onyx"), -61);
    }
    return *m_world;
}

zd::sim::SimDevice& SnapSession::pearl()
{
    world();
    return *m_pearl;
}

zd::BluetoothManager& SnapSession::bt()
{
    if (!m_bt)
        m_bt = std::make_unique<zd::BluetoothManager>(world().makeCentral(), clock);
    return *m_bt;
}

void SnapSession::step(double seconds)
{
    clock.advance(seconds);
    // The frame clock's own timer runs on the wall clock, which stands still here.
    frames.tick();
    QApplication::processEvents();
}

void SnapSession::settle(double seconds)
{
    const int steps = std::max(1, int(seconds * 30));
    for (int i = 0; i < steps; ++i)
        step(seconds / steps);
}

int SnapSession::save(const QImage& picture) const
{
    if (picture.isNull() || !picture.save(m_out)) {
        std::fprintf(stderr, "%s: nothing written to %s\n", qPrintable(QApplication::applicationName()), qPrintable(m_out));
        return 1;
    }
    std::printf("%s\n", qPrintable(m_out));
    return 0;
}
