#pragma once
// What the user does with the project tree and its pop-up menu: choosing the current
// project, opening files, adding and creating modules, adding content, deleting files.
// Every command acts on the current project. Errors are std::runtime_error with a message
// that says what failed; a failed copy or read adds no node and no text.
#include <functional>
#include <string>

class MainFrame;
class QAction;
class QMenu;
class QObject;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

// The five items of the tree's pop-up menu.
struct TreePopupItems {
    QAction* N1 = nullptr;  // "Добавить": add content
    QAction* N11 = nullptr; // "Создать": create module
    QAction* N12 = nullptr; // "Добавить": add module
    QAction* N15 = nullptr; // "Закрыть": close project
    QAction* N17 = nullptr; // "Удалить": delete file, hidden at start
};

// Adds the five items to the menu in that order; the caller connects them.
TreePopupItems FillTreePopup(QMenu* menu);

// The node a click or the pop-up menu acts on: the tree's selected node, or null.
QTreeWidgetItem* SelectedNode(QTreeWidget* tree);
// The node under a point of the tree's viewport, or the selected node when there is none.
QTreeWidgetItem* ContextMenuNode(QTreeWidget* tree, const QPoint& viewportPos);

// A click on a node: a file node makes its project current (the previous project's
// ActiveFile cleared). Project and group nodes change nothing.
void TreeClick(MainFrame& host, QTreeWidgetItem* node);
// A double click: a file node makes its project current, then opens the file in its
// editor unless it is the project's active file. Content files have no text: nothing opens.
void TreeDoubleClick(MainFrame& host, QTreeWidgetItem* node);

// Sets which items the pop-up shows for that node (null: no node) and makes the node
// the selected one. A group or file node of another project keeps the items of the
// previous pop-up. True when at least one item is visible, that is when the menu shows.
bool PrepareTreePopup(MainFrame& host, const TreePopupItems& items, QTreeWidgetItem* node);

// "Модуль" -> "Добавить": copies a chosen file into the project folder (keeping its
// date) and adds it as a module, read and outlined. The copy never replaces the
// project's project file, main file or a listed module (refused), and replaces another
// file of that name only when the user says so. False when the choice was cancelled or
// the user kept the file there.
bool AddModule(MainFrame& host);
// "Контент" -> "Добавить": copies a chosen file into the project folder as content, with
// the same care for the files there.
bool AddContent(MainFrame& host);
// "Модуль" -> "Создать": asks for a name and adds an empty module of that name (nothing
// is written until the project is saved). The name is used as typed: no extension is
// added, an empty name is accepted; a name that is absolute or climbs out of the project
// folder is refused, and so is one that reaches a file the project already lists (under
// any spelling or link). False when the input was cancelled.
bool CreateModule(MainFrame& host);
// The Delete key released in the tree (key: a Qt key code), or "Удалить": the selected
// module or content file of the current project leaves it; the file stays on disk. A
// module whose open editor is modified, or whose text is not what its file holds, is
// asked about first (only Yes deletes it); a module's open editor closes with it. Main
// files, groups and project nodes are never deleted. True when a node was deleted.
bool DeleteSelectedFile(MainFrame& host, int key);

// Copies source to target (model paths), replacing target, and gives the copy the
// source's modification time. Equal path strings copy nothing.
void CopyFileKeepDate(const std::string& source, const std::string& target);

// Calls onRelease with the Qt key code whenever a key is released in the widget
// (auto-repeats not counted). The watcher belongs to the widget.
void WatchKeyRelease(QObject* widget, std::function<void(int key)> onRelease);
