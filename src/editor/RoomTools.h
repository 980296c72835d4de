#pragma once
// The room tools of the main window, made and taken down together: the room index kept in
// step, going to rooms and back, the problems and who-links-here panels, quick open,
// renaming, the statistics, the room map and the link pattern settings.
#include <QObject>
#include <string>

class LinkPatternsDialog;
class MainFrame;
class ProblemsPanel;
class ProjectRooms;
class QMainWindow;
class QuickOpenBox;
class RoomLinksPanel;
class RoomNavigator;
class RoomStatisticsWindow;

class RoomTools : public QObject {
    Q_OBJECT
public:
    // The panels dock at the bottom of window, hidden until asked for.
    RoomTools(MainFrame& host, QMainWindow* window);
    ~RoomTools() override;

    ProjectRooms* Rooms = nullptr;
    RoomNavigator* Navigator = nullptr;
    ProblemsPanel* Problems = nullptr;
    RoomLinksPanel* Links = nullptr;
    QuickOpenBox* QuickOpen = nullptr;
    RoomStatisticsWindow* Statistics = nullptr;
    LinkPatternsDialog* Patterns = nullptr; // made when first asked for

    // The commands.
    void GoToRoom();
    void Back();
    void Forward();
    void ShowLinks();
    void Rename();
    void OpenQuickly();
    void ShowStatistics();
    void ShowMap();
    void EditPatterns();
    // While a session is restored the index's syncs and the problems count wait for
    // Release(), or are made at once when something asks for them.
    void Hold();
    void Release();
    // A restored session's projects are open: their rooms' graphs are made on a worker
    // thread while the windows come back, so that the count is in the first picture.
    void ProjectsReopened();
    // The room to run from in the current project: the caret's, or the start room.
    std::string RunFrom();

private:
    MainFrame& Host;
    QMainWindow* Window;
};
