#pragma once
// The room map of one project, a workspace window: its rooms and links laid out by Graphviz
// on the layout thread while the window goes on answering, laid out again when the edits
// change them (the view stays on the room it showed), filtered by module or to the rooms
// near the current one; a click on a room opens it in its editor; PNG and SVG export.
#include "editor/core/RoomMap.h"
#include "editor/core/RoomMapLayout.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

class MainFrame;
class ProjectRooms;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimer;
class QToolButton;
class RoomMapScene;
class RoomMapView;

class RoomMapWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    RoomMapWindow(MainFrame& host, ProjectRooms& rooms, int project, QWidget* parent = nullptr);
    ~RoomMapWindow() override;

    int Tag = 0; // the Number of its project

    QComboBox* Modules = nullptr; // "Все модули", then the project's files
    QCheckBox* Near = nullptr;    // only the rooms within Hops links of the current one
    QSpinBox* Hops = nullptr;
    QToolButton *ZoomInButton = nullptr, *ZoomOutButton = nullptr, *FitButton = nullptr, *PngButton = nullptr,
                *SvgButton = nullptr;
    QLabel* Summary = nullptr;
    RoomMapView* View = nullptr;
    RoomMapScene* Scene = nullptr;

    // Lays the map out again if what it shows changed; the drawing comes when it is ready.
    void Refresh();
    // A layout asked for has not been drawn yet.
    bool LayingOut() const { return Asked != Received; }
    int Drawings() const { return Drawn; }
    const RoomMapPlaces& Places() const { return Placed; }

    void FitToWindow();
    // Asks for a file and writes the whole map into it.
    void ExportPng();
    void ExportSvg();
    bool WritePng(const QString& path);
    bool WriteSvg(const QString& path);
    // Opens the place of a box: a room's label, a code's or a missing room's first link.
    void OpenBox(int box);

signals:
    void Redrawn();

private:
    struct Mailbox;
    void Arrived(std::uint64_t generation, const RoomMap& map, const RoomMapPlaces& places,
                 const std::vector<MapPoint>& sizes);
    void FillModules();
    int CurrentRoom() const;
    void FollowCaret();

    MainFrame& Host;
    QPointer<ProjectRooms> Rooms;
    std::shared_ptr<Mailbox> Mail;
    std::uint64_t Asked = 0;
    std::uint64_t Received = 0;
    int Drawn = 0;
    RoomMap Wanted; // the map last sent to be laid out
    // The graph it was made of: the caret is looked for in it, so that following the caret
    // while the user types takes no new copy of the index.
    RoomGraph Known;
    RoomMapPlaces Placed;
    int CaretRoom = -2;
    QTimer* CaretWatch = nullptr;
};

// The caption of a project's room map.
QString RoomMapCaption(const std::string& title);

// The room map of the current project, made or brought to the front; null when no project is open.
RoomMapWindow* ShowRoomMap(MainFrame& host, ProjectRooms& rooms);
