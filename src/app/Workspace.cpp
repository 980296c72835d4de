/*
 * Closes, arranges and lists the MDI workspace's windows, and paints its tiled background. The
 * arranging commands start from the visible windows in the order the host gives them, front to
 * back; those that place windows also scroll the workspace to its origin before setting any
 * geometry. TileRects and WorkingLayoutRect only compute rectangles, which TileWindows and
 * ApplyWorkingLayout then apply. The background is an event filter owned by the area and found
 * again by its object name, so no separate record of it is kept. The window list is rebuilt from a
 * callback each time its menu opens.
 */
#include "app/Workspace.h"

#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/StructureWindow.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

namespace {
// The working layouts' constants: the editors are the main window's width less the tree
// less 200 pixels wide, the structure strip is 183 pixels wide, and every window is the
// main window's height less 117 pixels high.
constexpr int LayoutMargin = 200;
constexpr int StripWidth = 183;
constexpr int LayoutHeightMargin = 117;

// The windows the arrangements act on; none when the workspace is empty.
QList<QMdiSubWindow*> Arrangeable(MainFrame& host)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : host.WorkspaceWindows())
        if (!w->isHidden())
            windows << w;
    return windows;
}

// Windows are placed in the workspace's own coordinates: a scrolled workspace is
// scrolled back first, so that a later change of its scroll range moves nothing.
void ScrollToOrigin(QMdiArea* area)
{
    if (!area)
        return;
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
}

class BackgroundHook : public QObject {
public:
    BackgroundHook(QMdiArea* area, const QPixmap& tile) : QObject(area), Area(area), Tile(tile)
    {
        // HookOf finds the hook by this name among the area's direct children, so the two strings
        // must stay equal and no other child may use the name.
        setObjectName(QStringLiteral("WorkspaceBackground"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the viewport's paint events are taken over; painting on it is allowed here because
        // the filter runs while that event is being delivered.
        if (event->type() == QEvent::Paint && watched == Area->viewport()) {
            QWidget* viewport = Area->viewport();
            QPainter painter(viewport);
            ShowBitmap(painter, viewport->rect(), static_cast<QPaintEvent*>(event)->rect(), Tile);
            return true; // painted: the workspace does not paint its own background over it
        }
        return false;
    }

private:
    QMdiArea* Area;
    QPixmap Tile;
};

BackgroundHook* HookOf(const QMdiArea* area)
{
    return area ? area->findChild<BackgroundHook*>(QStringLiteral("WorkspaceBackground"),
                                                    Qt::FindDirectChildrenOnly)
                : nullptr;
}
} // namespace

namespace {
// Every question first, then the closes: a Cancel leaves every window open.
bool CloseAsked(MainFrame& host, const QList<QMdiSubWindow*>& windows)
{
    EditorCloseAnswers answers;
    if (!answers.Ask(host, windows))
        return false;
    answers.Settle();
    CloseWindows(windows);
    return true;
}
} // namespace

bool CloseAllWindows(MainFrame& host)
{
    return CloseAsked(host, host.WorkspaceWindows());
}


bool CloseProjectWindows(MainFrame& host, int number)
{
    return CloseAsked(host, ProjectWindows(host, number));
}

// --- arranging --------------------------------------------------------------------------

void CascadeWindows(MainFrame& host)
{
    if (Arrangeable(host).isEmpty())
        return;
    ScrollToOrigin(host.Workspace());
    host.Workspace()->cascadeSubWindows();
}

QList<QRect> TileRects(const QSize& workspace, int count, TileMode mode)
{
    QList<QRect> rects;
    const bool stacked = mode == TileMode::OneAboveAnother;
    const int length = stacked ? workspace.height() : workspace.width();
    for (int i = 0; i < count; ++i) {
        // Each strip ends where the next one starts, so rounding leaves no gap: a length of 100
        // for 3 windows gives the edges 0, 33, 66, 100 and strips of 33, 33 and 34. The 64-bit
        // product cannot overflow, and a count of 0 never reaches the division.
        const int from = int(qint64(length) * i / count);
        const int to = int(qint64(length) * (i + 1) / count);
        rects << (stacked ? QRect(0, from, workspace.width(), to - from)
                          : QRect(from, 0, to - from, workspace.height()));
    }
    return rects;
}

void TileWindows(MainFrame& host, TileMode mode)
{
    QList<QMdiSubWindow*> windows;
    // Minimized windows are dropped before counting, so they take no strip and leave no hole in
    // the tiling.
    for (QMdiSubWindow* w : Arrangeable(host))
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    QMdiArea* area = host.Workspace();
    ScrollToOrigin(area);
    for (QMdiSubWindow* w : windows)
        if (w->isMaximized())
            w->showNormal();
    // The whole client area, scroll bars included: once the windows fit, they go.
    const QList<QRect> rects = TileRects(area->contentsRect().size(), int(windows.size()), mode);
    for (int i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(rects[i]);
}

void ActivateNextWindow(MainFrame& host)
{
    const QList<QMdiSubWindow*> windows = Arrangeable(host);
    if (windows.size() < 2)
        return;
    QMdiArea* area = host.Workspace();
    // The order is the activation history: activating every window but the front one,
    // from the back forward, leaves the one behind the front window in front and the
    // front window at the back.
    const bool updates = area->updatesEnabled();
    // Keeps the activations in between from flickering. The earlier setting is put back
    // afterwards, not simply true, in case the caller had updates off already.
    area->setUpdatesEnabled(false);
    // With A, B, C from front to back, activating C gives C, A, B and then activating B gives B,
    // C, A.
    for (auto i = windows.size() - 1; i >= 1; --i)
        area->setActiveSubWindow(windows[i]);
    area->setUpdatesEnabled(updates);
}

void ActivatePreviousWindow(MainFrame& host)
{
    const QList<QMdiSubWindow*> windows = Arrangeable(host);
    if (windows.size() < 2)
        return;
    // Undoes one ActivateNextWindow: B, C, A becomes A, B, C.
    host.Workspace()->setActiveSubWindow(windows.last());
}

QRect WorkingLayoutRect(WorkingLayout layout, bool editor, const QSize& mainWindow, int treeWidth)
{
    // A main window of 1200 by 800 with a 250 pixel tree gives editors 750 wide and 683 high. At
    // 500 wide the sum gives 50, so the minimum of 200 applies and the layout may then reach past
    // the workspace.
    const int editorWidth = std::max(mainWindow.width() - treeWidth - LayoutMargin, MinEditorWidth);
    const int height = std::max(mainWindow.height() - LayoutHeightMargin, MinWorkingHeight);
    // Style1 puts the strip to the right of the editors, Style2 to the left; the strip keeps its
    // width in both.
    if (layout == WorkingLayout::Style1)
        return editor ? QRect(0, 0, editorWidth, height) : QRect(editorWidth, 0, StripWidth, height);
    return editor ? QRect(StripWidth, 0, editorWidth, height) : QRect(0, 0, StripWidth, height);
}

void ApplyWorkingLayout(MainFrame& host, WorkingLayout layout, const QSize& mainWindow, int treeWidth)
{
    const QList<QMdiSubWindow*> windows = Arrangeable(host);
    if (windows.isEmpty())
        return;
    ScrollToOrigin(host.Workspace());
    for (QMdiSubWindow* w : windows) {
        if (w->isMinimized() || w->isMaximized())
            w->showNormal();
        // A window that is not a TForm2 goes to the strip. Windows of the same kind get the same
        // rectangle and lie on top of each other.
        w->setGeometry(WorkingLayoutRect(layout, qobject_cast<TForm2*>(w) != nullptr, mainWindow, treeWidth));
    }
}

// --- background -------------------------------------------------------------------------

void ShowBitmap(QPainter& painter, const QRect& client, const QRect& dirty, const QPixmap& tile)
{
    const QSize size = tile.deviceIndependentSize().toSize();
    // A null pixmap has an empty size and would otherwise lead to a division by zero below.
    if (size.isEmpty())
        return;
    const QRect area = client.intersected(dirty);
    if (area.isEmpty())
        return;
    // The first tile that meets the dirty part, counted from the client's top-left corner.
    const int firstX = client.left() + (area.left() - client.left()) / size.width() * size.width();
    const int firstY = client.top() + (area.top() - client.top()) / size.height() * size.height();
    // QRect's bottom and right are the last pixels inside it, hence the inclusive comparisons.
    for (int y = firstY; y <= area.bottom(); y += size.height())
        for (int x = firstX; x <= area.right(); x += size.width())
            painter.drawPixmap(x, y, tile);
}

void InstallBackground(QMdiArea* area, const QPixmap& tile)
{
    // A second call keeps the first tile too; to change the tile, remove the background first.
    if (!area || HookOf(area))
        return;
    area->viewport()->installEventFilter(new BackgroundHook(area, tile));
    area->viewport()->update();
}

void RemoveBackground(QMdiArea* area)
{
    BackgroundHook* hook = HookOf(area);
    if (!hook)
        return;
    area->viewport()->removeEventFilter(hook);
    // The area owns the hook, but it is deleted here at once so that HookOf no longer finds it and
    // a new one can be installed.
    delete hook;
    area->viewport()->update();
}

bool BackgroundInstalled(const QMdiArea* area)
{
    return HookOf(area) != nullptr;
}

WindowListMenu::WindowListMenu(QMenu* menu, QMdiArea* area, std::function<QList<QMdiSubWindow*>()> windows)
    : QObject(menu), Menu(menu), Area(area), Windows(std::move(windows))
{
    // aboutToShow comes before the menu is displayed, so the list is current whenever the user
    // sees it.
    connect(Menu, &QMenu::aboutToShow, this, &WindowListMenu::Refresh);
}

void WindowListMenu::Refresh()
{
    for (QAction* a : Entries) {
        Menu->removeAction(a);
        delete a;
    }
    Entries.clear();
    const QList<QMdiSubWindow*> windows = Windows();
    // Made at the first refresh and then kept: it stands below the items the menu had by then, and
    // the entries are appended after it.
    if (!Separator) {
        Separator = Menu->addSeparator();
    }
    Separator->setVisible(!windows.isEmpty());
    QMdiSubWindow* active = Area ? Area->activeSubWindow() : nullptr;
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        QString caption = WindowCaption(w);
        // A single ampersand would be taken as a shortcut mark: "a&b.pua" as the second window
        // becomes "&2 a&&b.pua".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The caption goes in last, so a "%1" or "%20" inside it is not taken for a place marker.
        // From the tenth window on there is no digit shortcut.
        QString text = n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : caption;
        auto* a = new QAction(text, Menu);
        a->setCheckable(true);
        a->setChecked(w == active);
        // The window may be destroyed while its entry still exists; the guarded pointer is then
        // null and the entry does nothing.
        QPointer<QMdiSubWindow> target(w);
        QMdiArea* area = Area;
        connect(a, &QAction::triggered, this, [target, area] {
            if (target && area) {
                if (target->isMinimized())
                    target->showNormal();
                area->setActiveSubWindow(target);
            }
        });
        Menu->addAction(a);
        Entries << a;
    }
}
