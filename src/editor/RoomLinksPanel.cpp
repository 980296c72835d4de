/*
 * Lists the links to one room of one project and goes to a link when its row is activated. The
 * project and the room's name are the panel's whole state; Refresh() rebuilds the rows from the
 * current graph, so whatever changes either of them must refresh afterwards. Each row carries its
 * own place, so activating it needs no second look at the graph.
 */
#include "editor/RoomLinksPanel.h"

#include "editor/ProjectRooms.h"
#include "editor/RoomPlaces.h"
#include "host/MainFrame.h"
#include "text/CodePage.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {
// 0x0100 is Qt::UserRole, so this role, 266, lies in the range Qt leaves to applications.
constexpr int PlaceRole = 0x0100 + 10;
}

RoomLinksPanel::RoomLinksPanel(MainFrame& host, ProjectRooms& rooms, QWidget* parent)
    : QDockWidget(QStringLiteral("Ссылки на комнату"), parent), Host(host), Rooms(rooms)
{
    setObjectName(QStringLiteral("RoomLinksPanel"));
    List = new QTreeWidget;
    List->setObjectName(QStringLiteral("RoomLinksList"));
    List->setColumnCount(3);
    List->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Строка"), QStringLiteral("Текст")});
    List->setRootIsDecorated(false);
    connect(List, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ItemActivated(item); });
    setWidget(List);
    connect(&Rooms, &ProjectRooms::Changed, this, [this] {
        // A hidden panel skips the rebuilding; ShowFor() refreshes it when it is brought up.
        if (isVisible())
            Refresh();
    });
}

bool RoomLinksPanel::ShowForCaret()
{
    RoomPlace caret;
    std::string name;
    if (!CaretPlace(Host, caret) || !RoomNameAt(Rooms, caret, name)) {
        Host.ShowStatus(QStringLiteral("Курсор не стоит на комнате или ссылке на комнату"));
        return false;
    }
    ShowFor(caret.Project, name);
    return true;
}

void RoomLinksPanel::ShowFor(int project, const std::string& room)
{
    Project = project;
    Room = room;
    show();
    raise();
    Refresh();
}

void RoomLinksPanel::Renamed(int project, const std::string& from, const std::string& to)
{
    // The room is known only by its name, so without this the next refresh would look for links to
    // the old one. A rename of another room, or in another project, is ignored.
    if (project == Project && from == Room) {
        Room = to;
        Refresh();
    }
}

void RoomLinksPanel::Refresh()
{
    List->clear();
    // Project 0 stands for no room chosen: the list is left empty and the title as it was.
    if (Project == 0)
        return;
    const RoomGraph& graph = Rooms.Graph(Project);
    const std::vector<int> links = graph.LinksTo(Room);
    setWindowTitle(QStringLiteral("Ссылки на комнату \"%1\" (%2)").arg(Win1251ToQString(Room)).arg(links.size()));
    QList<QTreeWidgetItem*> rows;
    for (int k : links) {
        const RoomGraph::Link& link = graph.Links[size_t(k)];
        const std::string& file = graph.Files[size_t(link.File)].Name;
        auto* row = new QTreeWidgetItem;
        row->setText(0, Win1251ToQString(file));
        row->setText(1, QString::number(link.Line));
        row->setText(2, Win1251ToQString(Rooms.LineText(Project, file, link.Line)).trimmed());
        // ItemActivated() reads these four back by position: project, file, line, column. The file
        // name is kept as a QString and turned back to Windows-1251 there.
        row->setData(0, PlaceRole, QVariantList{Project, Win1251ToQString(file), link.Line, link.Column});
        rows << row;
    }
    List->addTopLevelItems(rows);
    List->resizeColumnToContents(0);
    List->resizeColumnToContents(1);
}

void RoomLinksPanel::ItemActivated(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QVariantList place = item->data(0, PlaceRole).toList();
    // A row without a stored place gives an empty list, and nothing is opened.
    if (place.size() == 4)
        ShowPlace(Host, RoomPlace{place[0].toInt(), QStringToWin1251(place[1].toString()), place[2].toInt(), place[3].toInt()});
}
