/*
 * Gathers the rooms and functions of the open projects into one flat list, then narrows it as the
 * pattern is typed. Open() fills the entries and hands their names to the fuzzy filter in the same
 * order, so an index the filter returns is also an index into the entries. Each row carries that
 * index, and Accept() reads it back to find the place. The graphs are read only in Open(), so
 * edits made while the box is up show at its next opening.
 */
#include "editor/QuickOpenBox.h"

#include "editor/ProjectRooms.h"
#include "host/MainFrame.h"
#include "host/TreeIcons.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

QuickOpenBox::QuickOpenBox(MainFrame& host, ProjectRooms& rooms, QWidget* parent)
    : QDialog(parent), Host(host), Rooms(rooms)
{
    setObjectName(QStringLiteral("QuickOpenBox"));
    setWindowTitle(QStringLiteral("Перейти к комнате или функции"));
    auto* layout = new QVBoxLayout(this);
    Pattern = new QLineEdit;
    Pattern->setPlaceholderText(QStringLiteral("Начните вводить имя комнаты или функции"));
    List = new QListWidget;
    layout->addWidget(Pattern);
    layout->addWidget(List);
    resize(460, 360);
    connect(Pattern, &QLineEdit::textChanged, this, [this] { Filter(); });
    connect(List, &QListWidget::itemActivated, this, [this] { Accept(); });
    // The keyboard focus stays in the pattern line, so eventFilter() must see its keys first to
    // let them drive the list.
    Pattern->installEventFilter(this);
}

void QuickOpenBox::Open()
{
    Entries.clear();
    std::vector<std::string> names;
    Registry& reg = Host.Reg();
    const std::vector<int> projects = Rooms.Projects();
    for (int project : projects) {
        const RoomGraph& graph = Rooms.Graph(project);
        const int k = reg.FindProject(project);
        // The project's title is put before the file only when several projects are open and the
        // registry finds this one.
        const QString where = projects.size() > 1 && k >= 0
            ? Win1251ToQString(reg.Projects[size_t(k)].Title) + QStringLiteral(": ")
            : QString();
        for (const RoomGraph::Room& room : graph.Rooms) {
            const std::string& file = graph.Files[size_t(room.File)].Name;
            Entries.push_back({{project, file, room.Line, 0}, true,
                               Win1251ToQString(room.Name) + QStringLiteral("  —  ") + where + Win1251ToQString(file)});
            names.push_back(room.Name);
        }
        for (const RoomGraph::Function& function : graph.Functions) {
            const std::string& file = graph.Files[size_t(function.File)].Name;
            Entries.push_back({{project, file, function.Line, 0}, false,
                               Win1251ToQString(function.Caption) + QStringLiteral("  —  ") + where + Win1251ToQString(file)});
            names.push_back(function.Caption);
        }
    }
    Names.SetNames(names);
    Pattern->clear();
    // Called directly because clear() sends textChanged only if there was text; with the pattern
    // already empty the old rows would stay.
    Filter();
    show();
    raise();
    activateWindow();
    Pattern->setFocus();
}

void QuickOpenBox::Filter()
{
    List->clear();
    for (size_t k : Names.Filter(QStringToWin1251(Pattern->text()), Shown)) {
        auto* item = new QListWidgetItem(TreeIcon(Entries[k].IsRoom ? imgRoom : imgFunction), Entries[k].Text);
        item->setData(Qt::UserRole, qulonglong(k));
        List->addItem(item);
    }
    if (List->count() > 0)
        List->setCurrentRow(0);
}

void QuickOpenBox::Accept()
{
    // With no current row the first is taken; with no rows at all the box stays open.
    QListWidgetItem* item = List->currentItem() ? List->currentItem() : List->item(0);
    if (!item)
        return;
    const RoomPlace place = Entries[size_t(item->data(Qt::UserRole).toULongLong())].Place;
    hide();
    if (Going)
        Going(place);
    ShowPlace(Host, place);
}

bool QuickOpenBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Pattern && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Accept();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // At the ends the selection stays put: with 3 rows, Down on row 2 gives 3, which is
            // refused. The key is swallowed either way.
            const int row = List->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < List->count())
                List->setCurrentRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
