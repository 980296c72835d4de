#pragma once
// Who links here: a dockable panel listing every link to one room of a project (file, line,
// the line's text), kept up to date as the texts change; a double click goes there.
#include <QDockWidget>
#include <string>

class MainFrame;
class ProjectRooms;
class QTreeWidget;
class QTreeWidgetItem;

class RoomLinksPanel : public QDockWidget {
    Q_OBJECT
public:
    RoomLinksPanel(MainFrame& host, ProjectRooms& rooms, QWidget* parent = nullptr);

    QTreeWidget* List = nullptr;

    // Shift+F12: the room named by the label or link at the caret; false, with a status
    // message, when the caret is on neither.
    bool ShowForCaret();
    void ShowFor(int project, const std::string& room);
    // The room it lists the links of was renamed: it lists the new name's.
    void Renamed(int project, const std::string& from, const std::string& to);
    void Refresh();
    void ItemActivated(QTreeWidgetItem* item);

private:
    MainFrame& Host;
    ProjectRooms& Rooms;
    int Project = 0;
    std::string Room;
};
