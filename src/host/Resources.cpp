#include "host/Resources.h"

#include <QtGlobal>

static void InitResourcesOnce()
{
    Q_INIT_RESOURCE(resources);
}

void InitResources()
{
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}
