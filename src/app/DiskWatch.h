#pragma once
// Changes on disk while a project is open: the project files, main files and modules are
// watched. A file another program changed or replaced is read again into an editor (or
// text) without unsaved changes, keeping the caret's line; with unsaved changes the user
// is asked first. A file that vanished is marked in the tree and its text is kept, to be
// written back at the next save. The IDE's own saves are known by the files' stamps.
#include "text/FileStamp.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class MainFrame;
class QFileSystemWatcher;
class QTimer;
class QTreeWidgetItem;

// Item data role under which a file node keeps that its file vanished from disk.
constexpr int VanishedRole = 0x0100 + 4;

class DiskWatch : public QObject {
public:
    static constexpr int FollowMs = 1000; // how often the watched files follow the open projects
    static constexpr int SettleMs = 150;  // a change is looked at once the writes have settled

    explicit DiskWatch(MainFrame& host, QObject* parent = nullptr);

    // Watches the files of the open projects and no others. A file that came back (or
    // whose watch a rename over it dropped) is watched again and looked at.
    void Follow();
    // Looks at the file at that path now and acts on what happened to it.
    void Check(const QString& path);
    QStringList Watched() const;

private:
    void Reload(int textIndex, const QString& path);

    MainFrame& Host;
    QFileSystemWatcher* Watcher;
    QTimer* FollowTimer;
    QTimer* Settle;
    QSet<QString> Changed; // paths heard of, waiting for the writes to settle
    QSet<QString> Wanted;  // the open projects' files, watched when they exist
    QHash<QString, FileStamp> Declined; // a file's state on disk the user chose not to read
    QHash<QString, FileStamp> Told;     // a project file's state on disk already told of
};

// Whether a node is marked as the file of a vanished text.
bool NodeMarkedVanished(const QTreeWidgetItem* node);
