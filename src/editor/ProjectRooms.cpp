/*
 * Keeps a room index in step with the registry's texts and the open editors, and emits Changed
 * once typing pauses. Sync is the centre: it compares texts, windows and index and takes in what
 * differs, while EditorChanged replaces just the edited lines when it can. NoteChange starts the
 * pause and Flush emits if the index version is not the one last told. Graphs are made when asked
 * for or ahead on another thread; that thread reads the index, so whatever changes the index must
 * first call TakeGraphsAhead, which waits for it.
 */
#include "editor/ProjectRooms.h"

#include "editor/ChangeNotices.h"
#include "editor/EditorLinesInStep.h"
#include "editor/EditorWindow.h"
#include "editor/core/RoomScanAhead.h"
#include "editor/core/SideBySide.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "project/RoomSettings.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemModel>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <set>

namespace {
using Sci = QsciScintillaBase;

std::string EditorLine(QsciScintilla* editor, long line)
{
    const long from = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    const long to = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, (unsigned long)line);
    const char* text = reinterpret_cast<const char*>(
        editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)from, to - from));
    // The editor's pointer holds only until the text changes, so the line is copied and converted
    // at once. The end position leaves out the line break.
    return Utf8ToWin1251(std::string_view(text, size_t(to - from)));
}
} // namespace

ProjectRooms::ProjectRooms(MainFrame& host, QObject* parent)
    : QObject(parent), Host(host), Rooms(ReadLinkPatterns())
{
    // The reading threads must scan with the patterns the index uses, or their results would not
    // fit it.
    SetScanAheadPatterns(Rooms.Patterns());
    Pause = new QTimer(this);
    Pause->setSingleShot(true);
    Pause->setInterval(PauseMs);
    connect(Pause, &QTimer::timeout, this, [this] { Flush(); });
    SyncLater = new QTimer(this);
    SyncLater->setSingleShot(true);
    // Zero means the next turn of the event loop: a burst of inserted rows or new windows ends in
    // one Sync.
    SyncLater->setInterval(0);
    connect(SyncLater, &QTimer::timeout, this, [this] {
        TakeGraphsAhead();
        // A project opened or closed is told at once: no typing is to pause first.
        const std::vector<int> before = Rooms.Projects();
        Sync();
        if (Rooms.Projects() != before)
            Flush();
        else
            NoteChange();
    });
    // Subwindows are children of the area's viewport, so that is where a new one is noticed.
    if (QMdiArea* area = Host.Workspace())
        area->viewport()->installEventFilter(this);
    if (QTreeWidget* tree = Host.Reg().Tree) {
        QAbstractItemModel* model = tree->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { SyncSoon(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { SyncSoon(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { SyncSoon(); });
    }
}

ProjectRooms::~ProjectRooms()
{
    TakeGraphsAhead(); // its thread reads the index
    // Without an index nobody takes what the reading threads would scan: it would only
    // pile up and slow every later read.
    StopScanningAhead();
    // The base class would drop these connections only after the members they use are gone.
    for (Watched& w : Editors)
        if (w.Window)
            disconnect(w.Window, nullptr, this, nullptr);
}

bool ProjectRooms::eventFilter(QObject* watched, QEvent* event)
{
    // A window is whole only once it is in the workspace: it is looked at a moment later.
    if (event->type() == QEvent::ChildAdded)
        SyncSoon();
    return QObject::eventFilter(watched, event);
}

void ProjectRooms::SyncSoon()
{
    // While held nothing needs remembering, because Release calls Flush and that syncs anyway.
    if (!Held)
        SyncLater->start();
}

void ProjectRooms::Hold()
{
    Held = true;
    SyncLater->stop();
}

void ProjectRooms::Release()
{
    if (!Held)
        return;
    Held = false;
    // What opened meanwhile is told at once, as a project opened is.
    Flush();
}

// The pointer leads into Editors and is good only until a window is added or removed there.
ProjectRooms::Watched* ProjectRooms::WatchedOf(TForm2* window)
{
    for (Watched& w : Editors)
        if (w.Window == window)
            return &w;
    return nullptr;
}

TForm2* ProjectRooms::EditorOf(int project, const std::string& name) const
{
    for (const Watched& w : Editors)
        if (w.Window && w.Project == project && w.Name == name)
            return w.Window;
    return nullptr;
}

void ProjectRooms::WatchNewEditors()
{
    if (!Host.Workspace())
        return;
    for (QMdiSubWindow* window : Host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window); editor && !WatchedOf(editor))
            Watch(editor);
}

void ProjectRooms::Watch(TForm2* window)
{
    // Starts as Whole, so the next Sync looks at the full text and EditorChanged leaves the window
    // alone until then.
    Editors.push_back({window, window->Tag, window->Caption(), true});
    connect(ChangeNotices::Of(window->SynEdit1), &ChangeNotices::Changed, this,
            [this, window](int position, int, int, int linesAdded) { EditorChanged(window, position, linesAdded); });
    connect(window, &QObject::destroyed, this, [this, window] { Unwatch(window); });
    emit EditorWatched(window);
}

// The window is being destroyed, so its pointer is only compared and never followed.
void ProjectRooms::Unwatch(TForm2* window)
{
    const auto gone = std::find_if(Editors.begin(), Editors.end(), [window](const Watched& w) { return w.Window == window; });
    if (gone == Editors.end())
        return;
    // The text goes back to what the registry holds: taken again at the next Sync.
    TakenStamps.erase({gone->Project, gone->Name});
    Editors.erase(gone);
    SyncSoon();
}

void ProjectRooms::EditorChanged(TForm2* window, int position, int linesAdded)
{
    Watched* w = WatchedOf(window);
    // A text due to be taken whole needs no single lines: the next Sync reads them all.
    if (!w || w->Whole)
        return;
    TakeGraphsAhead();
    const FileFacts* held = Rooms.FactsOf(w->Project, w->Name);
    // A stamp of 0 marks facts taken from the editor. Any other means the index holds the
    // registry's text, whose line numbers need not match the editor's.
    if (!held || TakenStamps[{w->Project, w->Name}] != 0)
        return;
    QsciScintilla* editor = window->SynEdit1;
    const long count = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)position);
    const long added = 1 + std::max(0, linesAdded);
    const long removed = 1 + std::max(0, -linesAdded);
    // The lines held must be those the change began from; otherwise the whole text again.
    if (long(held->size()) != count - linesAdded || line + removed > long(held->size())) {
        w->Whole = true;
        SyncSoon();
        return;
    }
    std::vector<std::string> lines;
    lines.reserve(size_t(added));
    try {
        for (long k = line; k < line + added; ++k)
            lines.push_back(EditorLine(editor, k));
    } catch (const std::exception&) {
        return;
    }
    // The lines before and after the change are fetched through the callback, by their number in
    // the editor as it is now.
    Rooms.ReplaceLines(w->Project, w->Name, size_t(line), size_t(removed), lines,
                       [editor](size_t k) { return EditorLine(editor, long(k)); });
    NoteChange();
}

void ProjectRooms::Sync()
{
    TakeGraphsAhead();
    WatchNewEditors();
    Registry& reg = Host.Reg();
    // A change the editor has not yet reported done is in what is asked about.
    for (Watched& w : Editors)
        if (w.Window)
            ChangeNotices::Of(w.Window->SynEdit1)->Flush();
    for (Watched& w : Editors) {
        // A window given another caption or project now stands for another text.
        if (w.Window && (w.Window->Tag != w.Project || w.Window->Caption() != w.Name)) {
            // The old key's stamp goes before the new names are written over it. Marked Whole, the
            // window is then taken under its new key.
            TakenStamps.erase({w.Project, w.Name});
            w.Project = w.Window->Tag;
            w.Name = w.Window->Caption();
            w.Whole = true;
        }
    }
    // Gathers every text that still exists; at the end the index loses the files not in it.
    std::set<std::pair<int, std::string>> wanted;
    for (const project& p : reg.Projects) {
        std::set<std::string> mains;
        if (p.MainNode)
            for (int k = 0; k < p.MainNode->childCount(); ++k)
                mains.insert(NodeText(p.MainNode->child(k)));
        for (const memtext& text : reg.Texts) {
            if (text.ProjectNumber != p.Number || text.Name == RetiredName)
                continue;
            const std::pair<int, std::string> key(p.Number, text.Name);
            // Of several texts with one name in a project, the first stands for all.
            if (!wanted.insert(key).second)
                continue;
            const bool isMain = mains.count(text.Name) > 0;
            // An open editor goes before the registry's copy, which may lag behind what was typed.
            if (TForm2* editor = EditorOf(p.Number, text.Name)) {
                Watched& w = *WatchedOf(editor);
                if (w.Whole || !Rooms.HasFile(p.Number, text.Name) || TakenStamps[key] != 0) {
                    if (EditorLinesInStep::Of(editor->SynEdit1)->Holds(text.Lines)) {
                        // Filled from its text and unchanged since (a text just opened): the
                        // lines the reading threads scanned are the editor's, and when the
                        // index has them from the text already, it is left as it is.
                        const auto taken = TakenStamps.find(key);
                        if (taken == TakenStamps.end() || taken->second != text.Lines.Stamp()
                            || !Rooms.HasFile(p.Number, text.Name)) {
                            FileFacts facts;
                            TakeScannedAhead(text.Lines, Rooms.Patterns(), facts);
                            Rooms.SetFile(p.Number, text.Name, isMain, text.Lines, std::move(facts));
                        }
                    } else {
                        TextLines lines;
                        try {
                            lines = editor->Lines();
                        } catch (const std::exception&) {
                            // Whole stays set, so the next Sync tries again. The key is already in
                            // wanted, so the index keeps what it held.
                            continue;
                        }
                        Rooms.SetFile(p.Number, text.Name, isMain, std::move(lines));
                    }
                    w.Whole = false;
                    // From here the lines count as the editor's, and EditorChanged may replace
                    // them singly. Setting this also when the index was left as it is spares a
                    // second reading.
                    TakenStamps[key] = 0;
                }
                continue;
            }
            const auto taken = TakenStamps.find(key);
            // The stamp tells whether the lines are those taken last time; an unchanged text costs
            // only this lookup.
            if (taken != TakenStamps.end() && taken->second == text.Lines.Stamp() && Rooms.HasFile(p.Number, text.Name))
                continue;
            FileFacts facts;
            TakeScannedAhead(text.Lines, Rooms.Patterns(), facts);
            Rooms.SetFile(p.Number, text.Name, isMain, text.Lines, std::move(facts));
            TakenStamps[key] = text.Lines.Stamp();
        }
    }
    // Checks of a closed project are forgotten here; opened again, they are read from its
    // settings.
    for (auto c = ChecksOf.begin(); c != ChecksOf.end();)
        c = reg.FindProject(c->first) < 0 ? ChecksOf.erase(c) : std::next(c);
    for (int project : Rooms.Projects())
        for (const std::string& name : Rooms.FilesOf(project))
            if (!wanted.count({project, name})) {
                Rooms.RemoveFile(project, name);
                TakenStamps.erase({project, name});
            }
    // Comes last, when every text above has had its chance to take what was scanned for it.
    ForgetScannedAhead();
}

const RoomIndex& ProjectRooms::Index()
{
    Sync();
    return Rooms;
}

std::vector<int> ProjectRooms::Projects()
{
    return Index().Projects();
}

const RoomGraph& ProjectRooms::Graph(int project)
{
    return *Graphs({project}).front();
}

std::vector<const RoomGraph*> ProjectRooms::Graphs(const std::vector<int>& projects)
{
    Sync();
    // A changed index drops every graph, so references and pointers given out earlier end here.
    if (GraphVersion != Rooms.Version()) {
        GraphsMade.clear();
        GraphVersion = Rooms.Version();
    }
    std::vector<int> missing;
    // Each project is made once even if asked for twice: for 3, 3, 5 two graphs are made and three
    // pointers returned, the first two the same.
    for (int project : projects)
        if (!GraphsMade.count(project) && std::find(missing.begin(), missing.end(), project) == missing.end())
            missing.push_back(project);
    // The index is only read meanwhile.
    std::vector<RoomGraph> made(missing.size());
    RunSideBySide(missing.size(), [&](size_t k) { made[k] = Rooms.Graph(missing[k]); });
    for (size_t k = 0; k < missing.size(); ++k)
        GraphsMade.emplace(missing[k], std::move(made[k]));
    std::vector<const RoomGraph*> graphs;
    graphs.reserve(projects.size());
    // Looked up only after the last graph is in the map, and returned in the order asked for.
    for (int project : projects)
        graphs.push_back(&GraphsMade.find(project)->second);
    return graphs;
}

void ProjectRooms::MakeGraphsAhead()
{
    // Waits for an earlier run and brings the index up to date before the new thread starts
    // reading it. The thread fills containers of its own; GraphsMade is touched only when the
    // result is taken.
    Sync();
    const std::vector<int> projects = Rooms.Projects();
    GraphsAheadVersion = Rooms.Version();
    GraphsAhead = std::async(std::launch::async, [this, projects] {
        std::vector<RoomGraph> made(projects.size());
        RunSideBySide(projects.size(), [&](size_t k) { made[k] = Rooms.Graph(projects[k]); });
        std::map<int, RoomGraph> graphs;
        for (size_t k = 0; k < projects.size(); ++k)
            graphs.emplace(projects[k], std::move(made[k]));
        return graphs;
    });
}

void ProjectRooms::TakeGraphsAhead()
{
    // False when nothing was started or the result has been fetched, so calling this before every
    // change costs next to nothing.
    if (!GraphsAhead.valid())
        return;
    std::map<int, RoomGraph> made;
    try {
        // Waits for the thread to end, and throws here what was thrown there.
        made = GraphsAhead.get();
    } catch (const std::exception&) {
        return; // made again when asked for
    }
    // Only this thread changes the index, and it waits here first: still at that version
    // unless a change came before the thread was started.
    if (GraphsAheadVersion != Rooms.Version())
        return;
    if (GraphVersion != GraphsAheadVersion) {
        GraphsMade.clear();
        GraphVersion = GraphsAheadVersion;
    }
    // emplace leaves a graph already made for this version in place, so pointers to it stay good.
    for (auto& [project, graph] : made)
        GraphsMade.emplace(project, std::move(graph));
}

void ProjectRooms::SetPatterns(const LinkPatterns& patterns)
{
    // Must come before the index is given its new patterns, since the thread may still be reading
    // it.
    TakeGraphsAhead();
    WriteLinkPatterns(patterns);
    SetScanAheadPatterns(patterns);
    // Every text is taken again, from its editor or the registry.
    for (const auto& key : Rooms.SetPatterns(patterns))
        TakenStamps.erase(key);
    for (Watched& w : Editors)
        w.Whole = true;
    Sync();
    NoteChange();
}

// Lines count from 0. An open editor answers before the registry, and a line that does not exist
// gives an empty text.
std::string ProjectRooms::LineText(int project, const std::string& file, int line)
{
    if (line < 0)
        return std::string();
    if (TForm2* editor = EditorOf(project, file)) {
        if (line >= editor->SynEdit1->SendScintilla(Sci::SCI_GETLINECOUNT))
            return std::string();
        try {
            return EditorLine(editor->SynEdit1, line);
        } catch (const std::exception&) {
            return std::string();
        }
    }
    const int t = Host.Reg().IndexOfText(file, project);
    if (t < 0 || size_t(line) >= Host.Reg().Texts[size_t(t)].Lines.size())
        return std::string();
    return std::string(Host.Reg().Texts[size_t(t)].Lines[size_t(line)]);
}

// Empty for a project that is unknown or has no file name yet.
QString ProjectRooms::ProjectFileOf(int project) const
{
    Registry& reg = Host.Reg();
    const int k = reg.FindProject(project);
    if (k < 0 || reg.Projects[size_t(k)].FileName.empty())
        return QString();
    return QFileInfo(DiskPath(reg.Projects[size_t(k)].FileName)).absoluteFilePath();
}

RoomChecks ProjectRooms::Checks(int project) const
{
    // Checks set in this session win; otherwise the settings are read again at each call.
    const auto found = ChecksOf.find(project);
    if (found != ChecksOf.end())
        return found->second;
    return ReadRoomChecks(ProjectFileOf(project));
}

void ProjectRooms::SetChecks(int project, const RoomChecks& checks)
{
    ChecksOf[project] = checks;
    WriteRoomChecks(ProjectFileOf(project), checks);
    // Told at once and without a version check: the index is the same, only what is looked for in
    // it has changed.
    emit Changed();
}

void ProjectRooms::NoteChange()
{
    // Each further change starts the timer anew, so Flush comes only after PauseMs without one.
    if (Rooms.Version() != HeardVersion)
        Pause->start();
}

void ProjectRooms::Flush()
{
    // Whatever the timer was waiting for is handled now, so it must not fire again for it.
    Pause->stop();
    Sync();
    if (Rooms.Version() == HeardVersion)
        return;
    // Noted before the signal: a listener that leads back here finds nothing new and the signal is
    // not repeated.
    HeardVersion = Rooms.Version();
    emit Changed();
}
