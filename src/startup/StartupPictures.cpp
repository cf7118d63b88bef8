#include "StartupPictures.h"

#include "core/FirstFrame.h"
#include "kit/Resources.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QThreadPool>

#include <memory>
#include <mutex>

namespace zd {

namespace {
// One picture's decoding: on Qt's pool once the first frame is out (it would compete with that
// frame for the processor), or by the first frame that needs it if that comes sooner. The
// application waits for the pool as it ends, while Qt's image readers still exist.
struct Decoding {
    std::optional<QString> path;
    std::once_flag once;
    QImage image;

    const QImage& decoded()
    {
        std::call_once(once, [this] {
            if (path)
                image = QImage(*path);
        });
        return image;
    }
};

// By name; touched on the main thread only.
QHash<QString, std::shared_ptr<Decoding>>& originals()
{
    static QHash<QString, std::shared_ptr<Decoding>> pictures;
    return pictures;
}
} // namespace

void preloadPicture(const QString& name)
{
    if (originals().contains(name))
        return;
    auto decoding = std::make_shared<Decoding>();
    decoding->path = resourcePath(name, QStringLiteral("png"));
    originals().insert(name, decoding);
    whenFirstFrameIsOut(QCoreApplication::instance(), [decoding] {
        QThreadPool::globalInstance()->start([decoding] { decoding->decoded(); });
    });
}

QImage fittedPicture(const QString& name, QSizeF box, double dpr)
{
    static QCache<QString, QImage> fitted(16);
    preloadPicture(name);
    const QImage& original = originals()[name]->decoded();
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
