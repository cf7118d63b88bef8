// The floor for the program's first frame: a bare Qt Widgets window of the program's size, shown
// the plain way, that says when its first frame was painted (in the program's own words, so that
// scripts/measure-first-frame reads both the same way) and then quits. With --stay it stays open
// and idle: the floor scripts/measure-idle-cpu samples beside the program.
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class BareWindow : public QWidget {
public:
    explicit BareWindow(bool stay) : m_stay(stay) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (m_painted)
            return;
        m_painted = true;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        std::printf("first frame painted at %.6f after %.0f ms of main-thread processor time\n",
                    double(QDateTime::currentMSecsSinceEpoch()) / 1000, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
        std::fflush(stdout);
        // Quit once this frame has gone out to the display.
        if (!m_stay)
            QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    bool m_stay;
    bool m_painted = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window(QCoreApplication::arguments().contains(QStringLiteral("--stay")));
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
