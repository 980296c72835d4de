/*
 * Takes the link or label at the caret or under a click, finds the room it names in the project's
 * graph and shows the line of its label. Clicks reach it through an event filter on each editor's
 * viewport, put there when the room index signals an editor. Both ways in end in Jump, which
 * records the place left only once the target is on screen. Behind and Ahead are stacks with the
 * nearest place last: Back and Forward move places between them, and a new jump empties Ahead.
 */
#include "editor/RoomNavigator.h"

#include "editor/EditorWindow.h"
#include "editor/ProjectRooms.h"
#include "host/MainFrame.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {
using Sci = QsciScintillaBase;
// The editors' viewports carry this property once the navigator listens to them.
const char* const kWatchedProperty = "zideRoomNavigator";
} // namespace

RoomNavigator::RoomNavigator(MainFrame& host, ProjectRooms& rooms, QObject* parent)
    : QObject(parent), Host(host), Rooms(rooms)
{
    connect(&Rooms, &ProjectRooms::EditorWatched, this, [this] { WatchEditors(); });
}

// Goes over all the workspace windows at each signal. The property marks the viewports already
// listened to, so the filter is installed once on each.
void RoomNavigator::WatchEditors()
{
    for (QMdiSubWindow* window : Host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window)) {
            QWidget* viewport = editor->SynEdit1->viewport();
            if (!viewport->property(kWatchedProperty).toBool()) {
                viewport->setProperty(kWatchedProperty, true);
                viewport->installEventFilter(this);
            }
        }
}

bool RoomNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            // The event comes to the viewport, so the editor window is looked for among its
            // parents.
            for (QWidget* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
                if (auto* window = qobject_cast<TForm2*>(w)) {
                    const QPoint at = mouse->position().toPoint();
                    // Gives -1 when no character is close to the pointer, so a click on empty
                    // space goes nowhere.
                    const long position = window->SynEdit1->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                                                         (unsigned long)at.x(), (long)at.y());
                    // After the component is done with the click: its release would select
                    // from the caret's new place back to the pointer.
                    if (position >= 0)
                        QTimer::singleShot(0, this, [this, target = QPointer<TForm2>(window), position] {
                            // The window may have been closed before the timer fired; the QPointer
                            // is null then.
                            if (target)
                                GoToRoomAt(*target, position);
                        });
                    break;
                }
        }
    }
    // The click is not swallowed: the editor handles it as usual, before the delayed jump.
    return QObject::eventFilter(watched, event);
}

bool RoomNavigator::GoToRoom()
{
    RoomPlace caret;
    if (!CaretPlace(Host, caret))
        return false;
    std::string name;
    if (!RoomNameAt(Rooms, caret, name)) {
        Host.ShowStatus(QStringLiteral("Курсор не стоит на ссылке на комнату"));
        return false;
    }
    return Jump(caret, name);
}

// Silent when the click is on no link, unlike GoToRoom. A link to a missing room still gets the
// message from Jump.
bool RoomNavigator::GoToRoomAt(TForm2& window, long position)
{
    const RoomPlace at = PlaceOf(window, position);
    std::string name;
    if (!RoomNameAt(Rooms, at, name))
        return false;
    return Jump(at, name);
}

bool RoomNavigator::Jump(const RoomPlace& from, const std::string& name)
{
    const RoomGraph& graph = Rooms.Graph(from.Project);
    const std::vector<int>& found = graph.RoomsNamed(name);
    if (found.empty()) {
        Host.ShowStatus(QStringLiteral("Комнаты \"%1\" в проекте нет").arg(Win1251ToQString(name)));
        return false;
    }
    // Where several rooms share the name, the first one in the graph's list is taken.
    const RoomGraph::Room& room = graph.Rooms[size_t(found.front())];
    const RoomPlace to{from.Project, graph.Files[size_t(room.File)].Name, room.Line, 0};
    // A place that cannot be shown leaves both stacks as they were.
    if (!ShowPlace(Host, to))
        return false;
    Behind.push_back(from);
    Ahead.clear();
    return true;
}

// Called before the other command moves the caret, since the place to return to is read from it. A
// jump to where the caret already stands is not recorded and keeps Ahead.
void RoomNavigator::Going(const RoomPlace& to)
{
    RoomPlace caret;
    if (CaretPlace(Host, caret) && !(caret == to)) {
        Behind.push_back(caret);
        Ahead.clear();
    }
}

// With A and B behind and the caret at C, Back shows B and puts C on Ahead; Forward then shows C
// and puts B back on Behind.
bool RoomNavigator::Back()
{
    RoomPlace caret;
    // Read before the loop, because ShowPlace moves the caret.
    const bool here = CaretPlace(Host, caret);
    while (!Behind.empty()) {
        const RoomPlace to = Behind.back();
        Behind.pop_back();
        // A place that can no longer be shown is dropped, and the next older one is tried.
        if (ShowPlace(Host, to)) {
            if (here)
                Ahead.push_back(caret);
            return true;
        }
    }
    return false;
}

// Unlike Jump it keeps the rest of Ahead, so several steps back can be walked forward again one by
// one.
bool RoomNavigator::Forward()
{
    RoomPlace caret;
    const bool here = CaretPlace(Host, caret);
    while (!Ahead.empty()) {
        const RoomPlace to = Ahead.back();
        Ahead.pop_back();
        if (ShowPlace(Host, to)) {
            if (here)
                Behind.push_back(caret);
            return true;
        }
    }
    return false;
}
