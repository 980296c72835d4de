/*
 * Runs deferred deletes before queued events, so each round also handles what the deletions
 * posted.
 */
#include "support/Settle.h"

#include <QCoreApplication>
#include <QEvent>

void Settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
