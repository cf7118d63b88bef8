// zd-drag-source: a window of its own that starts a drag of the files named on its command line
// when pressed, as a file manager does: a list of file URLs offered through the desktop's
// drag-and-drop protocol. Run as a separate program, it shows that drops from another program
// reach the Transfer screen. It prints what the drop target answered.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {
class Source : public QLabel {
public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls))
    {
        setText(QStringLiteral("drag me: %1 files").arg(m_urls.size()));
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drop answered: %s\n", result == Qt::IgnoreAction ? "refused" : "accepted");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : app.arguments().mid(1))
        urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    Source window(urls);
    window.setWindowTitle(QStringLiteral("zd-drag-source"));
    window.setGeometry(0, 0, 200, 120);
    window.show();
    return app.exec();
}
