#pragma once
// "Предыдущие версии…" on a main file's or a module's node of the project tree: the
// versions the state folder kept of that file before saves replaced it, with their times;
// the one chosen comes into the file's editor, unsaved, and the file on disk stays as it
// is until the project is saved.
class MainFrame;
class QAction;
class QMenu;
class QTreeWidgetItem;

// Adds the item at the end of the tree's pop-up menu; the caller connects it.
QAction* AddEarlierVersionsItem(QMenu* popup);
// Shows the item for a script node (main file or module) that has its text, hides it
// otherwise. True when it is shown.
bool PrepareEarlierVersionsItem(MainFrame& host, QAction* item, QTreeWidgetItem* node);
// Lists the node's file's earlier versions and restores the one chosen. False when there
// were none or the choice was cancelled.
bool ShowEarlierVersions(MainFrame& host, QTreeWidgetItem* node);

extern const char* const EarlierVersionsCaption;
