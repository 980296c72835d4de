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
    // A restored session's first picture goes without the problems count and the index's
    // first sync: they are made at Release(), or at once when something asks for them.
    void Hold();
    void Release();
    // The room to run from in the current project: the caret's, or the start room.
    std::string RunFrom();

private:
    MainFrame& Host;
    QMainWindow* Window;
};
