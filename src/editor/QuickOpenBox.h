#pragma once
// Quick open (Ctrl+P): a box that filters the rooms and functions of every open project as
// one types (letters in order, any case) and goes to the one chosen with Enter.
#include "editor/RoomPlaces.h"
#include "editor/core/FuzzyFilter.h"

#include <QDialog>
#include <functional>
#include <vector>

class MainFrame;
class ProjectRooms;
class QLineEdit;
class QListWidget;

class QuickOpenBox : public QDialog {
    Q_OBJECT
public:
    QuickOpenBox(MainFrame& host, ProjectRooms& rooms, QWidget* parent = nullptr);

    QLineEdit* Pattern = nullptr;
    QListWidget* List = nullptr;

    // Collects the rooms and functions anew and shows the box, empty.
    void Open();
    // Enter: goes to the chosen entry (the first when none is) and closes the box.
    void Accept();
    // Told of the place before the box goes there (the navigation history).
    std::function<void(const RoomPlace&)> Going;
    // How many entries are shown at most.
    static constexpr int Shown = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Filter();

    MainFrame& Host;
    ProjectRooms& Rooms;
    struct Entry {
        RoomPlace Place;
        bool IsRoom = true;
        QString Text; // name, then file (and project when several are open)
    };
    std::vector<Entry> Entries;
    FuzzyFilter Names;
};
