#pragma once
// Going to rooms from their links: F12 (or Ctrl+click on a link) opens the room's file at
// its label, in any module of the project, and Alt+Left / Alt+Right walk back and forth
// through the places gone from and to.
#include "editor/RoomPlaces.h"

#include <QObject>
#include <vector>

class MainFrame;
class ProjectRooms;

class RoomNavigator : public QObject {
    Q_OBJECT
public:
    RoomNavigator(MainFrame& host, ProjectRooms& rooms, QObject* parent = nullptr);

    // The room named by the link (or label) at the caret; false, with a status message,
    // when the caret is on no link or the room does not exist.
    bool GoToRoom();
    // The same at a position of an editor (a click).
    bool GoToRoomAt(TForm2& window, long position);
    bool Back();
    bool Forward();
    // Puts the caret's place in the history before a jump made by another command.
    void Going(const RoomPlace& to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Jump(const RoomPlace& from, const std::string& name);
    void WatchEditors();

    MainFrame& Host;
    ProjectRooms& Rooms;
    std::vector<RoomPlace> Behind;
    std::vector<RoomPlace> Ahead;
};
