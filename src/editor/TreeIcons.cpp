/*
 * Turns an image index into a tree icon, read from the embedded resources on the first request and
 * from a cache afterwards.
 */
#include "editor/TreeIcons.h"

#include "app/Resources.h"

#include <QFile>
#include <QHash>

QIcon TreeIcon(int index)
{
    static QHash<int, QIcon> cache;
    auto found = cache.constFind(index);
    if (found != cache.constEnd())
        return *found;
    InitResources();
    QIcon icon;
    const QString path = QStringLiteral(":/images/tree%1.png").arg(index);
    if (QFile::exists(path)) {
        icon = QIcon(path);
        // A selected entry shows the same picture, not a tinted one.
        for (const QSize& size : icon.availableSizes())
            icon.addPixmap(icon.pixmap(size), QIcon::Selected);
    }
    // A missing picture is cached too, as a null icon, so its path is checked once.
    cache.insert(index, icon);
    return icon;
}
