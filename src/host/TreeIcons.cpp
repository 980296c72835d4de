#include "host/TreeIcons.h"

#include "host/Resources.h"

#include <QCoreApplication>
#include <QHash>

namespace {
// Every landmark of every outline takes an icon: each picture is loaded once.
// The pictures go before the application does.
QHash<int, QIcon>& Cache()
{
    static QHash<int, QIcon>* cache = [] {
        auto* c = new QHash<int, QIcon>;
        qAddPostRoutine([] { Cache().clear(); });
        return c;
    }();
    return *cache;
}
} // namespace

QIcon TreeIcon(int index)
{
    QHash<int, QIcon>& cache = Cache();
    auto found = cache.constFind(index);
    if (found != cache.constEnd())
        return *found;
    QIcon icon = ResourceIcon(QStringLiteral(":/images/tree%1.png").arg(index));
    // A selected entry shows the same picture, not a tinted one.
    for (const QSize& size : icon.availableSizes())
        icon.addPixmap(icon.pixmap(size), QIcon::Selected);
    cache.insert(index, icon);
    return icon;
}
