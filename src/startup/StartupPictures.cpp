#include "StartupPictures.h"

#include "kit/Resources.h"

#include <QCache>
#include <QHash>
#include <QThreadPool>

#include <future>
#include <memory>

namespace zd {

namespace {
// Decoded pictures by name; touched on the main thread only.
QHash<QString, std::shared_future<QImage>>& originals()
{
    static QHash<QString, std::shared_future<QImage>> pictures;
    return pictures;
}
} // namespace

void preloadPicture(const QString& name)
{
    if (originals().contains(name))
        return;
    const auto path = resourcePath(name, QStringLiteral("png"));
    // Decoded on Qt's pool rather than a thread of its own: the application waits for the pool as
    // it ends, while Qt's image readers still exist. A thread that outlived it (a program ended as
    // soon as it started) blocked the program's exit on a reader's lock Qt had already torn down.
    auto decoded = std::make_shared<std::promise<QImage>>();
    originals().insert(name, decoded->get_future().share());
    QThreadPool::globalInstance()->start([decoded, path] { decoded->set_value(path ? QImage(*path) : QImage()); });
}

QImage fittedPicture(const QString& name, QSizeF box, double dpr)
{
    static QCache<QString, QImage> fitted(16);
    preloadPicture(name);
    const QImage original = originals()[name].get();
    if (original.isNull() || box.isEmpty())
        return {};
    const QString key = QStringLiteral("%1/%2x%3@%4").arg(name).arg(box.width()).arg(box.height()).arg(dpr);
    if (const QImage* hit = fitted.object(key))
        return *hit;
    QImage scaled = original.scaled((box * dpr).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(dpr);
    fitted.insert(key, new QImage(scaled));
    return scaled;
}

} // namespace zd
