#include "app/FirstPaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void FirstPaintHold::Start(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || window->isActiveWindow() || !window->windowHandle())
        return;
    new FirstPaintHold(window);
}

FirstPaintHold::FirstPaintHold(QWidget* window)
    : QObject(window), Window(window), Surface(window->windowHandle())
{
    Window->installEventFilter(this);
    Surface->installEventFilter(this);
    Deadline = new QTimer(this);
    Deadline->setSingleShot(true);
    connect(Deadline, &QTimer::timeout, this, &FirstPaintHold::Release);
    Deadline->start(MostWaitMs);
}

bool FirstPaintHold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Surface && type == QEvent::Expose && !Released) {
        Held = true;
        return true;
    }
    if (watched == Window && (type == QEvent::WindowActivate || type == QEvent::Hide || type == QEvent::Close)) {
        // After the activation's own events: what they mark for repainting is painted
        // with the rest, once.
        Deadline->stop();
        QTimer::singleShot(0, this, &FirstPaintHold::Release);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintHold::Release()
{
    if (Released)
        return;
    Released = true;
    if (Window)
        Window->removeEventFilter(this);
    if (Surface)
        Surface->removeEventFilter(this);
    // The exposure that waited, whole: the window is painted as the window system would
    // have had it painted then.
    if (Held && Surface && Surface->isExposed()) {
        QExposeEvent exposed(QRegion(QRect(QPoint(0, 0), Surface->size())));
        QCoreApplication::sendEvent(Surface, &exposed);
    }
    deleteLater();
}
