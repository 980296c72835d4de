/*
 * Shows the room counts of the current project as a tree: a row for each module, its rooms under
 * it and a total at the end. The dialog is built once; each ShowCurrent counts the graph again and
 * refills the table, which then stays as it is until the next call. Copying reads the cells back
 * from the table, so the copied text has the same figures as the screen.
 */
#include "editor/RoomStatisticsWindow.h"

#include "editor/ProjectRooms.h"
#include "editor/core/RoomStatistics.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order of the cells must match the header labels set in the constructor: a count added here
// needs a label and a larger column count there.
QStringList Cells(const QString& name, const RoomCounts& c)
{
    return {name,
            QString::number(c.Rooms),
            QString::number(c.Links),
            QString::number(c.Missing),
            QString::number(c.Unreachable),
            QString::number(c.DeadEnds),
            QString::number(c.Words)};
}
} // namespace

RoomStatisticsWindow::RoomStatisticsWindow(MainFrame& host, ProjectRooms& rooms, QWidget* parent)
    : QDialog(parent), Host(host), Rooms(rooms)
{
    setObjectName(QStringLiteral("RoomStatisticsWindow"));
    auto* layout = new QVBoxLayout(this);
    Table = new QTreeWidget;
    Table->setColumnCount(7);
    Table->setHeaderLabels({QStringLiteral("Модуль / комната"), QStringLiteral("Комнат"), QStringLiteral("Ссылок"),
                            QStringLiteral("Нет комнаты"), QStringLiteral("Недостижимых"), QStringLiteral("Тупиков"),
                            QStringLiteral("Слов")});
    // The name column takes the width left over; ShowCurrent fits the others to their contents.
    Table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Table is made without a parent; adding it to the layout gives it to the dialog, which then
    // owns it.
    layout->addWidget(Table);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Копировать"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
    // Hidden, not destroyed: the same dialog is filled and shown again next time.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    resize(640, 420);
}

// With no project open it returns before touching the table or the title.
bool RoomStatisticsWindow::ShowCurrent()
{
    const project* p = Host.Reg().Current();
    if (!p)
        return false;
    setWindowTitle(QStringLiteral("Статистика проекта \"%1\"").arg(Win1251ToQString(p->Title)));
    const RoomGraph& graph = Rooms.Graph(p->Number);
    const RoomStatistics stats = CountRooms(graph);
    Table->clear();
    std::vector<QTreeWidgetItem*> files;
    for (size_t f = 0; f < graph.Files.size(); ++f) {
        // The counts in stats.Files follow the order of graph.Files, so one index serves both.
        auto* row = new QTreeWidgetItem(Cells(Win1251ToQString(graph.Files[f].Name), stats.Files[f]));
        QFont bold = row->font(0);
        bold.setBold(true);
        row->setFont(0, bold);
        Table->addTopLevelItem(row);
        // Kept in graph order, so that a room's File number finds its module's row below.
        files.push_back(row);
    }
    for (const RoomStatistics::PerRoom& r : stats.Rooms) {
        const RoomGraph::Room& room = graph.Rooms[size_t(r.Room)];
        // The constructor hangs the row under its module, and the tree owns it from then on;
        // Table->clear() deletes it at the next filling.
        new QTreeWidgetItem(files[size_t(room.File)], Cells(Win1251ToQString(room.Name), r.Counts));
    }
    auto* all = new QTreeWidgetItem(Cells(QStringLiteral("Всего"), stats.All));
    QFont bold = all->font(0);
    bold.setBold(true);
    all->setFont(0, bold);
    Table->addTopLevelItem(all);
    // Expanded before the columns are measured, because rows inside a collapsed module would not
    // count towards the width.
    Table->expandAll();
    for (int c = 1; c < Table->columnCount(); ++c)
        Table->resizeColumnToContents(c);
    show();
    raise();
    return true;
}

// Goes two levels deep, as ShowCurrent builds the tree. One module with two rooms gives five
// lines: the header, the module, its rooms indented by two spaces, and the total.
QString RoomStatisticsWindow::TableText() const
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < Table->columnCount(); ++c)
        header << Table->headerItem()->text(c);
    lines << header.join(QLatin1Char('\t'));
    const auto rowText = [this](const QTreeWidgetItem* row, const QString& indent) {
        QStringList cells;
        // Only the name is indented, so the numbers stay plain for a spreadsheet.
        for (int c = 0; c < Table->columnCount(); ++c)
            cells << (c == 0 ? indent + row->text(c) : row->text(c));
        return cells.join(QLatin1Char('\t'));
    };
    for (int k = 0; k < Table->topLevelItemCount(); ++k) {
        const QTreeWidgetItem* file = Table->topLevelItem(k);
        lines << rowText(file, QString());
        for (int r = 0; r < file->childCount(); ++r)
            lines << rowText(file->child(r), QStringLiteral("  "));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void RoomStatisticsWindow::Copy()
{
    QGuiApplication::clipboard()->setText(TableText());
}
