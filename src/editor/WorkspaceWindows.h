#pragma once
// Which windows the workspace holds and whose they are: the one walk of the MDI area,
// front to back, and closing a list of them.
#include <QList>

class MainFrame;
class QMdiArea;
class QMdiSubWindow;

// Front to back: the most recently activated window first, then those activated
// before it, and windows never activated after them in the order of their creation.
QList<QMdiSubWindow*> WorkspaceWindowList(QMdiArea* area);

// Asks each window of the list, first to last, to close. A window's own closing handler
// decides; closed windows are destroyed only after this returns.
void CloseWindows(const QList<QMdiSubWindow*>& windows);

// The Number of the project a window belongs to: an editor's or a structure window's
// Tag; 0 for any other kind of window.
int WindowTag(const QMdiSubWindow* window);

// The workspace windows tagged with the project's number, front to back.
QList<QMdiSubWindow*> ProjectWindows(MainFrame& host, int number);
