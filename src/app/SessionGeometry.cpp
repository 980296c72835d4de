#include "app/SessionGeometry.h"

#include "app/NormalGeometry.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

int StateNumber(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

void ApplyState(QWidget* window, int state)
{
    // Shown normal first: a window minimized or maximized before it was ever shown would
    // not know its place to come back to.
    if ((state == 1 || state == 2) && !window->isVisible())
        window->showNormal();
    if (state == 1)
        window->showMinimized();
    else if (state == 2)
        window->showMaximized();
    else
        window->showNormal();
}

bool OnSomeScreen(const WindowPlace& g)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QRect desktop;
    for (const QScreen* screen : screens)
        desktop |= screen->availableGeometry();
    if (desktop.isEmpty())
        return true;
    if (qint64(g.Width) > 2 * qint64(desktop.width()) || qint64(g.Height) > 2 * qint64(desktop.height()))
        return false;
    for (const QScreen* screen : screens) {
        const QRect s = screen->availableGeometry();
        if (qint64(g.Left) < qint64(s.x()) + s.width() && qint64(g.Left) + g.Width > s.x()
            && qint64(g.Top) < qint64(s.y()) + s.height() && qint64(g.Top) + g.Height > s.y())
            return true;
    }
    return false;
}

void PlaceWindow(QMdiSubWindow* window, const WindowPlace& g, QSize designSize)
{
    // The place and size are the normal window's: a maximized or minimized one is first
    // made normal; the state follows.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        window->showNormal();
    // Within the largest size a widget can have, and places no farther off than that: the
    // workspace adds places and sizes up, which must not overflow.
    const QSize size = g.Usable() ? QSize(std::min(g.Width, QWIDGETSIZE_MAX), std::min(g.Height, QWIDGETSIZE_MAX))
                                  : designSize;
    window->resize(size);
    window->move(std::clamp(g.Left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                 std::clamp(g.Top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    NoteNormalGeometry(window);
}
