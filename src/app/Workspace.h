#pragma once
// The workspace's windows: the one walk of the MDI area, closing them, arranging them,
// the tiled background, and the window list at the foot of the "Окна" menu.
#include "editor/WorkspaceWindows.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <functional>

class MainFrame;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPainter;

// "Закрыть все": every workspace window is asked to close, front to back. The editors'
// save questions all come first: Cancel at any of them closes nothing, and false says so.
bool CloseAllWindows(MainFrame& host);
// The same for the windows tagged with the project's number.
bool CloseProjectWindows(MainFrame& host, int number);

// --- arranging --------------------------------------------------------------------------

// "Каскадом": the toolkit's cascade.
void CascadeWindows(MainFrame& host);

enum class TileMode {
    OneAboveAnother, // "Горизонтальной плиткой": each as wide as the workspace
    SideBySide,      // "Вертикальной плиткой": each as tall as the workspace
};
// The rectangles of count tiled windows in a workspace of that size, first window at the
// top (or left); the strips differ in size by one pixel at most and fill the workspace.
QList<QRect> TileRects(const QSize& workspace, int count, TileMode mode);
// Tiles the workspace's windows in its window order. Minimized windows keep their place;
// a maximized one is made normal first.
void TileWindows(MainFrame& host, TileMode mode);

// "Следующее": the window behind the front one becomes active and the front one goes
// to the back, so that repeating the command visits every window in turn.
void ActivateNextWindow(MainFrame& host);
// "Предыдущее": the window at the back becomes active (and the front one).
void ActivatePreviousWindow(MainFrame& host);

// The two working layouts: editors and a 183-pixel strip of structure windows beside
// them, sized from the main window's outer size and the project tree's width.
enum class WorkingLayout { Style1, Style2 };
// An editor is never made narrower than this, nor any window lower than
// MinWorkingHeight, however narrow or low the main window is.
constexpr int MinEditorWidth = 200;
constexpr int MinWorkingHeight = 100;
QRect WorkingLayoutRect(WorkingLayout layout, bool editor, const QSize& mainWindow, int treeWidth);
// Every workspace window, in the workspace's window order, made normal and placed.
void ApplyWorkingLayout(MainFrame& host, WorkingLayout layout, const QSize& mainWindow, int treeWidth);

// --- background -------------------------------------------------------------------------

// Paints the tile unscaled at every multiple of its size from the client's top-left
// corner, as far as the client reaches; only the tiles that meet dirty are drawn.
void ShowBitmap(QPainter& painter, const QRect& client, const QRect& dirty, const QPixmap& tile);

// The background hook: while it is installed, the workspace's background is painted with
// the tile instead of the workspace's own; every other event goes on unchanged.
// Installing twice keeps one hook.
void InstallBackground(QMdiArea* area, const QPixmap& tile);
void RemoveBackground(QMdiArea* area);
bool BackgroundInstalled(const QMdiArea* area);

// --- the window list --------------------------------------------------------------------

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
