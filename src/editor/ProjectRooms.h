#pragma once
// The room index of the open projects kept in step with the program: a text is taken from
// its editor while one is open (each change of the editor rescans the lines it touched,
// as it is typed), otherwise from the registry (again whenever its lines change there).
// The reading threads scan a project's texts as it opens, so taking them in costs nothing
// more. Listeners hear Changed() once the typing pauses. The link patterns and the
// per-project checks live in the IDE's settings file.
#include "editor/core/RoomIndex.h"
#include "editor/core/RoomProblems.h"

#include <QObject>
#include <QPointer>
#include <future>
#include <map>
#include <string>
#include <vector>

class MainFrame;
class QTimer;
class TForm2;

class ProjectRooms : public QObject {
    Q_OBJECT
public:
    // Watches the host's workspace and project tree from now on.
    explicit ProjectRooms(MainFrame& host, QObject* parent = nullptr);
    ~ProjectRooms() override;

    // The index, in step with the registry and the editors.
    const RoomIndex& Index();
    // A project's graph, in step; the same copy while nothing changes.
    const RoomGraph& Graph(int project);
    // The graphs of these projects, in step; those not made yet are made side by side
    // (a restored session's projects at once).
    std::vector<const RoomGraph*> Graphs(const std::vector<int>& projects);
    std::vector<int> Projects();

    const LinkPatterns& Patterns() const { return Rooms.Patterns(); }
    // Rescans everything and keeps the patterns in the settings.
    void SetPatterns(const LinkPatterns& patterns);
    RoomChecks Checks(int project) const;
    void SetChecks(int project, const RoomChecks& checks);

    // A line of a file as indexed: the editor's, or the registry's text.
    std::string LineText(int project, const std::string& file, int line);

    // The editor of a text of that project, if one is open; its text is the one indexed.
    TForm2* EditorOf(int project, const std::string& name) const;

    // How long the typing must pause before Changed().
    static constexpr int PauseMs = 300;
    // Changed() now, if anything changed since the last one (for tests and for commands
    // that show their result at once).
    void Flush();

    // While a restored session's first picture is made: the syncs the program would start
    // wait for Release() (which syncs and tells at once); an answer asked for meanwhile
    // is still made in step.
    void Hold();
    void Release();
    // Syncs now and makes every project's graph on a worker thread from the index as it
    // stands: a restored session's graphs are made while its windows come back. Whatever
    // changes the index or asks for a graph meanwhile waits for them first.
    void MakeGraphsAhead();

signals:
    void Changed();
    // An editor's typing goes to the index from now on.
    void EditorWatched(TForm2* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        TForm2* Window = nullptr; // forgotten as it is destroyed
        int Project = 0;
        std::string Name;
        bool Whole = true; // its whole text is to be taken at the next Sync
    };
    Watched* WatchedOf(TForm2* window);
    void WatchNewEditors();
    void Sync();
    void SyncSoon();
    void TakeGraphsAhead();
    void Watch(TForm2* window);
    void Unwatch(TForm2* window);
    void EditorChanged(TForm2* window, int position, int linesAdded);
    void NoteChange();
    QString ProjectFileOf(int project) const;

    MainFrame& Host;
    RoomIndex Rooms;
    std::vector<Watched> Editors;
    // The registry text each indexed file was taken from, by its stamp; 0: from an editor.
    std::map<std::pair<int, std::string>, std::uint64_t> TakenStamps;
    std::map<int, RoomChecks> ChecksOf; // projects whose checks were read or set
    std::map<int, RoomGraph> GraphsMade; // copies made at GraphVersion
    std::uint64_t GraphVersion = ~std::uint64_t(0);
    std::future<std::map<int, RoomGraph>> GraphsAhead; // made from the index at GraphsAheadVersion
    std::uint64_t GraphsAheadVersion = 0;
    std::uint64_t HeardVersion = 0;     // the index's version at the last Changed()
    QTimer* Pause = nullptr;
    QTimer* SyncLater = nullptr;
    bool Held = false;
};
