#pragma once
// "Статистика проекта": rooms, links, links to missing rooms, unreachable rooms, dead ends
// and words of prose, per module with its rooms under it and in all, as a table that can
// be copied (tab-separated, for a spreadsheet).
#include <QDialog>

class MainFrame;
class ProjectRooms;
class QTreeWidget;

class RoomStatisticsWindow : public QDialog {
    Q_OBJECT
public:
    RoomStatisticsWindow(MainFrame& host, ProjectRooms& rooms, QWidget* parent = nullptr);

    QTreeWidget* Table = nullptr;

    // Fills the table for the current project and shows the window; false when none is open.
    bool ShowCurrent();
    // The table as text: a header line, then one line per row, cells separated by tabs.
    QString TableText() const;
    void Copy();

private:
    MainFrame& Host;
    ProjectRooms& Rooms;
};
