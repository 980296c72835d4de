#pragma once
// "Проблемы": a dockable panel listing what is wrong with the rooms of the open projects
// (links to missing rooms, rooms defined twice, rooms unreachable from the start room, dead
// ends), each with its file and line; a double click goes there. It follows the typing once
// it pauses; the count shows in the status bar; each check can be switched off per project
// (the switches show the current project's).
#include <QDockWidget>

class MainFrame;
class ProjectRooms;
class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class ProblemsPanel : public QDockWidget {
    Q_OBJECT
public:
    ProblemsPanel(MainFrame& host, ProjectRooms& rooms, QWidget* parent = nullptr);

    QTreeWidget* List = nullptr;
    QCheckBox* MissingBox = nullptr;
    QCheckBox* DuplicatesBox = nullptr;
    QCheckBox* UnreachableBox = nullptr;
    QCheckBox* DeadEndsBox = nullptr;
    // "Проблем: N", for the status bar; empty while no project is open.
    QLabel* Count = nullptr;

    void Refresh();
    // The count as the status bar shows it, made now if it waits.
    QString CountText();
    // While a restored session's first picture is made, refreshing waits for Release()
    // unless the panel is shown or the count asked for.
    void Hold();
    void Release();
    // Goes to the problem of that row.
    void ItemActivated(QTreeWidgetItem* item);

private:
    void ChecksToggled();
    void RefreshUnlessHeld();

    MainFrame& Host;
    ProjectRooms& Rooms;
    int ChecksProject = 0; // whose checks the boxes show
    bool Showing = false;  // filling the boxes: not the user's change
    bool Held = false;
    bool Waiting = false;  // a refresh asked for while held
};
