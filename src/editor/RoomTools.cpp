/*
 * Creates the room index first, because the other tools are given a reference to it, then passes
 * each command of the main window on to the tool that does it. It also links tools that do not
 * know each other: quick open reports its jumps to the navigator, and a rename is passed to the
 * links panel.
 */
#include "editor/RoomTools.h"

#include "editor/LinkPatternsDialog.h"
#include "editor/ProblemsPanel.h"
#include "editor/ProjectRooms.h"
#include "editor/QuickOpenBox.h"
#include "editor/RenameRoom.h"
#include "editor/RoomLinksPanel.h"
#include "editor/RoomMapWindow.h"
#include "editor/RoomNavigator.h"
#include "editor/RoomStatisticsWindow.h"
#include "host/MainFrame.h"
#include "project/Registry.h"

#include <QMainWindow>

RoomTools::RoomTools(MainFrame& host, QMainWindow* window) : QObject(window), Host(host), Window(window)
{
    Rooms = new ProjectRooms(host, this);
    Navigator = new RoomNavigator(host, *Rooms, this);
    Problems = new ProblemsPanel(host, *Rooms, window);
    Links = new RoomLinksPanel(host, *Rooms, window);
    window->addDockWidget(Qt::BottomDockWidgetArea, Problems);
    window->addDockWidget(Qt::BottomDockWidgetArea, Links);
    // Both panels must already be docked before one can be tabbed onto the other.
    window->tabifyDockWidget(Problems, Links);
    Problems->hide();
    Links->hide();
    QuickOpen = new QuickOpenBox(host, *Rooms, window);
    // Quick open goes to places without the navigator's Jump, so it reports them here for Back to
    // return from.
    QuickOpen->Going = [this](const RoomPlace& to) { Navigator->Going(to); };
    Statistics = new RoomStatisticsWindow(host, *Rooms, window);
}

// The widgets belong to the main window, so they are deleted by hand here. Rooms and Navigator are
// children of this object and go after this body, in QObject's destructor.
RoomTools::~RoomTools()
{
    // The panels listen to the index: they go first.
    delete Patterns;
    delete Statistics;
    delete QuickOpen;
    delete Links;
    delete Problems;
}

void RoomTools::GoToRoom()
{
    Navigator->GoToRoom();
}

void RoomTools::Back()
{
    Navigator->Back();
}

void RoomTools::Forward()
{
    Navigator->Forward();
}

void RoomTools::ShowLinks()
{
    Links->ShowForCaret();
}

void RoomTools::Rename()
{
    RoomRenamed done;
    // done is used only when the rename succeeded.
    if (RenameRoomAtCaret(Host, *Rooms, &done))
        Links->Renamed(done.Project, done.From, done.To);
}

void RoomTools::OpenQuickly()
{
    QuickOpen->Open();
}

void RoomTools::ShowStatistics()
{
    Statistics->ShowCurrent();
}

void RoomTools::ShowMap()
{
    ShowRoomMap(Host, *Rooms);
}

void RoomTools::EditPatterns()
{
    // Made here rather than at start-up: a dialog's first buttons cost the start some
    // milliseconds, and few sessions open it.
    if (!Patterns)
        Patterns = new LinkPatternsDialog(*Rooms, Window);
    Patterns->Load();
    Patterns->show();
    Patterns->raise();
}

// Must be paired with Release, which lets go of both in the same order.
void RoomTools::Hold()
{
    Rooms->Hold();
    Problems->Hold();
}

void RoomTools::Release()
{
    // The index first, while the panel still holds: it then counts once.
    Rooms->Release();
    Problems->Release();
}

void RoomTools::ProjectsReopened()
{
    Rooms->MakeGraphsAhead();
}

std::string RoomTools::RunFrom()
{
    // Without a current project there is no graph to ask for, and the name is empty.
    return Host.Reg().Current() ? RoomToRunFrom(Host, *Rooms, Host.Reg().CurrentProject) : std::string();
}
