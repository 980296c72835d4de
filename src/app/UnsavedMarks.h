#pragma once
// Unsaved work made visible: an editor's title shows "*" while its text is modified, and
// so does its file's node in the project tree; a project's node shows it while the project
// or one of its editors is modified. The marks follow the model a few times a second,
// never on the typing path; node texts and window captions stay as they are (they are
// what files and windows are found by), the marks are only drawn.
#include <QObject>

class MainFrame;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// Item data role under which a tree node keeps whether it is drawn with the mark.
constexpr int UnsavedRole = 0x0100 + 3;

class UnsavedMarks : public QObject {
public:
    // Draws the marks in the host's project tree from now on.
    UnsavedMarks(MainFrame& host, QTreeWidget* tree, QObject* parent = nullptr);
    // Brings every mark up to date now.
    void Refresh();

private:
    MainFrame& Host;
    QTreeWidget* Tree;
    QTimer* Timer;
};

// Whether the node is drawn with the mark.
bool NodeMarkedUnsaved(const QTreeWidgetItem* node);
