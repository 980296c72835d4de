/*
 * Registers the compiled-in pictures once and decodes icons from them.
 */
#include "host/Resources.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtGlobal>

// Stays outside any namespace: Q_INIT_RESOURCE declares a function that must be found at global
// scope.
static void InitResourcesOnce()
{
    Q_INIT_RESOURCE(resources);
}

void InitResources()
{
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}

QIcon ResourceIcon(const QString& path)
{
    InitResources();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
