#pragma once
// "Ссылки на комнаты…" in "Настройки": which HTML attributes and which jump functions make
// a link to a room. Kept in the IDE's settings; every text is indexed again with them.
#include <QDialog>

class ProjectRooms;
class QLineEdit;

class LinkPatternsDialog : public QDialog {
    Q_OBJECT
public:
    explicit LinkPatternsDialog(ProjectRooms& rooms, QWidget* parent = nullptr);

    QLineEdit* Attributes = nullptr;
    QLineEdit* Functions = nullptr;

    // Shows the patterns in use.
    void Load();
    // Takes the patterns shown; the index is rebuilt with them.
    void Apply();

private:
    ProjectRooms& Rooms;
};
