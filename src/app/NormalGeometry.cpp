/*
 * Remembers where a window stands while it is neither minimized, maximized nor full screen, and
 * gives that place back in those states. The note is a dynamic property on the window itself,
 * renewed by an event filter and by direct calls. Reading takes the live geometry in the normal
 * state, then the note, then what Qt can tell.
 */
#include "app/NormalGeometry.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace {
const char* const NormalProperty = "zideNormalGeometry";

bool InNormalState(const QWidget* window)
{
    return !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

class NormalGeometryNotes : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            // Noted once the change is over: a window being maximized or minimized takes
            // its new geometry before its new state.
            if (watched->isWidgetType()) {
                QPointer<QWidget> window = static_cast<QWidget*>(watched);
                // The window is both the timer's context and held by a QPointer, so a note still
                // queued when it is destroyed is dropped.
                QTimer::singleShot(0, window, [window] { NoteNormalGeometry(window); });
            }
            break;
        default:
            break;
        }
        return false;
    }
};
} // namespace

void KeepNormalGeometry(QWidget* window)
{
    static const char* const Kept = "zideNormalGeometryKept";
    if (!window || window->property(Kept).toBool())
        return;
    window->setProperty(Kept, true);
    window->installEventFilter(new NormalGeometryNotes(window));
    NoteNormalGeometry(window);
}

void NoteNormalGeometry(QWidget* window)
{
    if (window && InNormalState(window))
        window->setProperty(NormalProperty, window->geometry());
}

QRect NormalGeometry(const QWidget* window)
{
    if (!window)
        return QRect();
    if (InNormalState(window))
        return window->geometry();
    const QVariant kept = window->property(NormalProperty);
    if (kept.isValid())
        return kept.toRect();
    // Nothing was noted: Qt's normalGeometry is meant for top-level windows, so a workspace window
    // answers with its present rectangle.
    return window->isWindow() ? window->normalGeometry() : window->geometry();
}
