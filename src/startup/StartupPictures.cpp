#include "StartupPictures.h"

#include "kit/Resources.h"

#include <QCache>
#include <QHash>

namespace zd {

QImage fittedPicture(const QString& name, QSizeF box, double dpr)
{
    static QHash<QString, QImage> originals;
    static QCache<QString, QImage> fitted(16);
    if (!originals.contains(name)) {
        const auto path = resourcePath(name, QStringLiteral("png"));
        originals.insert(name, path ? QImage(*path) : QImage());
    }
    const QImage& original = originals[name];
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
