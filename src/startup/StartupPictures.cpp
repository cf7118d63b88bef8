#include "StartupPictures.h"

#include "kit/Resources.h"

#include <QCache>
#include <QHash>

#include <future>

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
    originals().insert(name, std::async(std::launch::async, [path] { return path ? QImage(*path) : QImage(); }).share());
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
