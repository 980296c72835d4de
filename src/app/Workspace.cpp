#include "app/Workspace.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

QList<QMdiSubWindow*> WorkspaceWindowList(QMdiArea* area)
{
    QList<QMdiSubWindow*> result;
    if (!area)
        return result;
    // Qt keeps the activation history oldest first.
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        result << *it;
    return result;
}

void CloseWindows(const QList<QMdiSubWindow*>& windows)
{
    QList<QPointer<QMdiSubWindow>> guarded;
    for (QMdiSubWindow* w : windows)
        guarded << w;
    for (const QPointer<QMdiSubWindow>& w : guarded)
        if (w)
            w->close();
}

WindowListMenu::WindowListMenu(QMenu* menu, QMdiArea* area, std::function<QList<QMdiSubWindow*>()> windows)
    : QObject(menu), Menu(menu), Area(area), Windows(std::move(windows))
{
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
    if (!Separator) {
        Separator = Menu->addSeparator();
    }
    Separator->setVisible(!windows.isEmpty());
    QMdiSubWindow* active = Area ? Area->activeSubWindow() : nullptr;
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        QString caption = w->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString text = n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : caption;
        auto* a = new QAction(text, Menu);
        a->setCheckable(true);
        a->setChecked(w == active);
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
