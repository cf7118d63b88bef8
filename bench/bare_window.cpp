// The floor for the program's first frame: a bare Qt Widgets window of the program's size, shown
// the plain way, that says when its first frame was painted (in the program's own words, so that
// scripts/measure-first-frame reads both the same way) and then quits.
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class BareWindow : public QWidget {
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
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
