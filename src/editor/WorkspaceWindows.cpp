/*
 * Lists the workspace's MDI windows and ties them to projects by number: ProjectWindows filters
 * the frame's windows through WindowTag, and its result can be handed to CloseWindows. The lists
 * hold plain pointers, good only until a window is destroyed.
 */
#include "editor/WorkspaceWindows.h"

#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/RoomMapWindow.h"
#include "editor/StructureWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

QList<QMdiSubWindow*> WorkspaceWindowList(QMdiArea* area)
{
    QList<QMdiSubWindow*> result;
    if (!area)
        return result;
    // Qt keeps the activation history oldest first.
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Walked backwards: a history of A, B, C gives C, B, A.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        result << *it;
    return result;
}

void CloseWindows(const QList<QMdiSubWindow*>& windows)
{
    // Closing one window may destroy another in the list; its guarded pointer then turns null and
    // is skipped.
    QList<QPointer<QMdiSubWindow>> guarded;
    for (QMdiSubWindow* w : windows)
        guarded << w;
    for (const QPointer<QMdiSubWindow>& w : guarded)
        if (w)
            w->close();
}

int WindowTag(const QMdiSubWindow* window)
{
    if (auto* editor = qobject_cast<const TForm2*>(window))
        return editor->Tag;
    if (auto* structure = qobject_cast<const TForm4*>(window))
        return structure->Tag;
    if (auto* map = qobject_cast<const RoomMapWindow*>(window))
        return map->Tag;
    return 0;
}

QList<QMdiSubWindow*> ProjectWindows(MainFrame& host, int number)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : host.WorkspaceWindows())
        if (WindowTag(w) == number)
            windows << w;
    return windows;
}
