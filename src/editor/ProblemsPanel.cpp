/*
 * Lists the problems found in the room graphs of the open projects, beside four boxes that switch
 * the current project's checks and a label with the total. Changes in ProjectRooms or in the
 * tree's current item lead to RefreshUnlessHeld, which calls Refresh or notes that one is waiting;
 * Refresh rebuilds boxes, rows and count from nothing. A toggled box goes the other way: its
 * checks are stored in ProjectRooms, whose Changed signal brings the refresh. Rows are made only
 * while the panel is visible, so showing it refreshes again.
 */
#include "editor/ProblemsPanel.h"

#include "editor/ProjectRooms.h"
#include "editor/RoomPlaces.h"
#include "editor/core/RoomProblems.h"
#include "editor/core/SideBySide.h"
#include "host/MainFrame.h"
#include "host/TreeIcons.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int PlaceRole = 0x0100 + 10; // project, file, line, column of a row

QString Quoted(const std::string& name)
{
    return QStringLiteral("\"") + Win1251ToQString(name) + QStringLiteral("\"");
}

QString ProblemText(const RoomGraph& graph, const RoomProblem& p)
{
    switch (p.Kind) {
    case RoomProblemKind::MissingRoom:
        return QStringLiteral("Ссылка на несуществующую комнату %1").arg(Quoted(p.Name));
    case RoomProblemKind::DuplicateRoom:
        return QStringLiteral("Комната %1 определена несколько раз (%2)").arg(Quoted(p.Name)).arg(p.Count);
    // Needs a graph with a start room, since StartRoom is used as an index unchecked.
    case RoomProblemKind::Unreachable:
        return QStringLiteral("Комната %1 недостижима из начальной комнаты %2")
            .arg(Quoted(p.Name), Quoted(graph.Rooms[size_t(graph.StartRoom)].Name));
    case RoomProblemKind::DeadEnd:
        return QStringLiteral("Из комнаты %1 нет ни одной ссылки").arg(Quoted(p.Name));
    }
    return QString();
}
} // namespace

ProblemsPanel::ProblemsPanel(MainFrame& host, ProjectRooms& rooms, QWidget* parent)
    : QDockWidget(QStringLiteral("Проблемы"), parent), Host(host), Rooms(rooms)
{
    setObjectName(QStringLiteral("ProblemsPanel"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* boxes = new QHBoxLayout;
    MissingBox = new QCheckBox(QStringLiteral("Нет комнаты"));
    DuplicatesBox = new QCheckBox(QStringLiteral("Определена дважды"));
    UnreachableBox = new QCheckBox(QStringLiteral("Недостижима"));
    DeadEndsBox = new QCheckBox(QStringLiteral("Тупик"));
    for (QCheckBox* box : {MissingBox, DuplicatesBox, UnreachableBox, DeadEndsBox}) {
        // Checked before the signal is connected, so building the panel does not count as a change
        // of the checks.
        box->setChecked(true);
        boxes->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { ChecksToggled(); });
    }
    boxes->addStretch(1);
    layout->addLayout(boxes);
    List = new QTreeWidget;
    List->setObjectName(QStringLiteral("ProblemsList"));
    List->setColumnCount(3);
    List->setHeaderLabels({QStringLiteral("Проблема"), QStringLiteral("Файл"), QStringLiteral("Строка")});
    List->setRootIsDecorated(false);
    List->header()->setStretchLastSection(false);
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(List, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ItemActivated(item); });
    layout->addWidget(List);
    setWidget(body);
    // Made without a parent and not laid out in the panel; Refresh adjusts the layout of whatever
    // widget it has been put in.
    Count = new QLabel;
    Count->setObjectName(QStringLiteral("ProblemCount"));
    connect(&Rooms, &ProjectRooms::Changed, this, [this] { RefreshUnlessHeld(); });
    if (Host.Reg().Tree)
        connect(Host.Reg().Tree, &QTreeWidget::currentItemChanged, this, [this] { RefreshUnlessHeld(); });
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Refresh();
    });
}

void ProblemsPanel::RefreshUnlessHeld()
{
    // A visible panel refreshes even while held; only a hidden one puts it off, and several
    // requests then end in a single refresh.
    if (Held && !isVisible())
        Waiting = true;
    else
        Refresh();
}

QString ProblemsPanel::CountText()
{
    // Held, the index may have taken in more than was last told.
    if (Held || Waiting)
        Refresh();
    return Count->text();
}

void ProblemsPanel::Hold()
{
    Held = true;
}

void ProblemsPanel::Release()
{
    Held = false;
    if (Waiting)
        Refresh();
}

void ProblemsPanel::ChecksToggled()
{
    // Refresh sets the boxes one by one, and each may toggle. Without this guard the first would
    // store a mix for the new project: one of its own checks and three still showing the project
    // before. With no project there is nowhere to store them.
    if (Showing || ChecksProject == 0)
        return;
    RoomChecks checks;
    checks.MissingRooms = MissingBox->isChecked();
    checks.Duplicates = DuplicatesBox->isChecked();
    checks.Unreachable = UnreachableBox->isChecked();
    checks.DeadEnds = DeadEndsBox->isChecked();
    // This emits Changed, so the list is refreshed through the usual path and not from here.
    Rooms.SetChecks(ChecksProject, checks);
}

void ProblemsPanel::Refresh()
{
    Waiting = false;
    Registry& reg = Host.Reg();
    // Zero stands for no current project: the boxes then show default checks and are disabled.
    ChecksProject = reg.Current() ? reg.CurrentProject : 0;
    Showing = true;
    const RoomChecks shown = ChecksProject ? Rooms.Checks(ChecksProject) : RoomChecks();
    MissingBox->setChecked(shown.MissingRooms);
    DuplicatesBox->setChecked(shown.Duplicates);
    UnreachableBox->setChecked(shown.Unreachable);
    DeadEndsBox->setChecked(shown.DeadEnds);
    for (QCheckBox* box : {MissingBox, DuplicatesBox, UnreachableBox, DeadEndsBox})
        box->setEnabled(ChecksProject != 0);
    Showing = false;

    List->clear();
    int count = 0;
    const std::vector<int> projects = Rooms.Projects();
    // Projects, graphs, checks and found share one index k. The graphs belong to ProjectRooms and
    // may be dropped at a later request for graphs, so the pointers are not kept beyond this call.
    const std::vector<const RoomGraph*> graphs = Rooms.Graphs(projects);
    std::vector<RoomChecks> checks;
    for (int project : projects)
        checks.push_back(Rooms.Checks(project));
    // Each project's checks on their own: a session of many projects is checked side by side.
    std::vector<std::vector<RoomProblem>> found(projects.size());
    // Checks were read beforehand on this thread; each task reads its own graph and writes only
    // its own slot of found, which already has its full size.
    RunSideBySide(projects.size(), [&](size_t k) { found[k] = FindRoomProblems(*graphs[k], checks[k]); });
    QList<QTreeWidgetItem*> rows;
    // Hidden, the panel only counts: its rows are made when it is shown.
    const bool rowsShown = isVisible();
    for (size_t k = 0; k < projects.size(); ++k) {
        const int project = projects[k];
        const RoomGraph& graph = *graphs[k];
        const QString title = reg.FindProject(project) >= 0
            ? Win1251ToQString(reg.Projects[size_t(reg.FindProject(project))].Title)
            : QString();
        const std::vector<RoomProblem>& problems = found[k];
        // Counted before the rows are skipped, so the label is right for a hidden panel too.
        count += int(problems.size());
        if (!rowsShown)
            continue;
        for (const RoomProblem& p : problems) {
            auto* row = new QTreeWidgetItem;
            row->setText(0, ProblemText(graph, p));
            const QString file = Win1251ToQString(graph.Files[size_t(p.File)].Name);
            // The project's title is put before the file only when several projects are open.
            row->setText(1, projects.size() > 1 ? title + QStringLiteral(": ") + file : file);
            row->setText(2, QString::number(p.Line));
            row->setIcon(0, TreeIcon(p.Kind == RoomProblemKind::MissingRoom ? imgFile : imgRoom));
            // ItemActivated reads these four by position and ignores a row that does not hold
            // exactly four, so both places must change together.
            row->setData(0, PlaceRole, QVariantList{project, file, p.Line, p.Column});
            rows << row;
        }
    }
    List->addTopLevelItems(rows);
    List->resizeColumnToContents(1);
    List->resizeColumnToContents(2);
    // Empty with no project open, but a zero count is shown when projects have no problems.
    const QString countText = projects.empty() ? QString() : QStringLiteral("Проблем: %1").arg(count);
    if (countText != Count->text()) {
        Count->setText(countText);
        // As wide as its text: laid out at once, the label is painted once at its new
        // width instead of first cut at the old one.
        if (QWidget* bar = Count->parentWidget(); bar && bar->layout())
            bar->layout()->activate();
    }
}

void ProblemsPanel::ItemActivated(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QVariantList place = item->data(0, PlaceRole).toList();
    if (place.size() != 4)
        return;
    ShowPlace(Host, RoomPlace{place[0].toInt(), QStringToWin1251(place[1].toString()), place[2].toInt(), place[3].toInt()});
}
