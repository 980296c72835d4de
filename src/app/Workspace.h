#pragma once
// The workspace's windows: the one walk of the MDI area, closing them all, and the
// window list at the foot of the "Окна" menu.
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// Front to back: the most recently activated window first, then those activated
// before it, and windows never activated after them in the order of their creation.
QList<QMdiSubWindow*> WorkspaceWindowList(QMdiArea* area);

// Asks each window of the list, first to last, to close. A window's own closing handler
// decides; closed windows are destroyed only after this returns.
void CloseWindows(const QList<QMdiSubWindow*>& windows);

// The open windows by caption below the menu's own items; choosing one activates it.
class WindowListMenu : public QObject {
    Q_OBJECT
public:
    WindowListMenu(QMenu* menu, QMdiArea* area, std::function<QList<QMdiSubWindow*>()> windows);
    // Rebuilds the list (the menu does so itself each time it opens).
    void Refresh();
    QList<QAction*> Items() const { return Entries; }

private:
    QMenu* Menu;
    QMdiArea* Area;
    std::function<QList<QMdiSubWindow*>()> Windows;
    QAction* Separator = nullptr;
    QList<QAction*> Entries;
};
