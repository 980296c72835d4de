#include "app/StateFile.h"

#include "host/Dialogs.h"
#include "app/NormalGeometry.h"
#include "app/SessionGeometry.h"
#include "app/SessionReadAhead.h"
#include "app/SplashWindow.h"
#include "app/Workspace.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/RoomMapWindow.h"
#include "editor/StructureWindow.h"
#include "project/ProjectFile.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/SystemError.h"
#include "text/TextFile.h"
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// The design sizes a window falls back to when the file gives it no usable size.
const QSize EditorDesignSize(627, 447);
const QSize StructureDesignSize(441, 431);

// An attribute read as a number. Without a default, an absent attribute is empty text,
// which is no number.
int NumberAttribute(const TXmlDNode* e, const char* name, const char* defaultValue)
{
    const std::string text = e->GetAttribute(name, defaultValue ? defaultValue : "");
    int value = 0;
    if (TryStateNumber(text, value))
        return value;
    if (!e->FindAttribute(name))
        throw std::runtime_error("у элемента " + Win1251ToUtf8(e->NodeName()) + " нет атрибута " + name);
    throw std::runtime_error("атрибут " + std::string(name) + " элемента " + Win1251ToUtf8(e->NodeName())
                             + " — не число: \"" + Win1251ToUtf8(text) + "\"");
}

bool BooleanAttribute(const TXmlDNode* e, const char* name)
{
    const std::string text = e->GetAttribute(name, "");
    bool value = false;
    if (TryStateBoolean(text, value))
        return value;
    if (!e->FindAttribute(name))
        throw std::runtime_error("у элемента " + Win1251ToUtf8(e->NodeName()) + " нет атрибута " + name);
    throw std::runtime_error("атрибут " + std::string(name) + " элемента " + Win1251ToUtf8(e->NodeName())
                             + " — не логическое значение: \"" + Win1251ToUtf8(text) + "\"");
}

std::string QuoteDecoded(const TXmlDNode* e, const char* name)
{
    return SwapQuotes(e->GetAttribute(name, ""), false);
}

std::string CaptionDecoded(const TXmlDNode* e, const char* name)
{
    return SwapCaptionQuotes(e->GetAttribute(name, ""));
}

// The caret as the file counts it: 1-based column in characters (virtual space past the
// line end included) and 1-based line.
void CaretOf(QsciScintilla* editor, int& column, int& line)
{
    const long pos = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long lineIndex = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lineIndex));
    const long chars = editor->SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos);
    const long main = editor->SendScintilla(Sci::SCI_GETMAINSELECTION);
    const long virt = editor->SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, static_cast<unsigned long>(main));
    column = int(chars + virt) + 1;
    line = int(lineIndex) + 1;
}

// How far past its line's end a restored caret may stand: wider than any window shows,
// and far below what the editor can hold at all (it aborts at 800,000).
constexpr long MaxCaretVirtualSpace = 1000;

// The column first keeping the line, then the line keeping the column: since the caret
// may stand past a line's end, that is the caret at (column, line), the line kept within
// the text, the column within MaxCaretVirtualSpace of the line's end and both at least 1.
void SetCaret(QsciScintilla* editor, int column, int line)
{
    const long count = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long lineIndex = std::clamp<long>(long(line) - 1, 0, std::max<long>(count - 1, 0));
    const long wanted = std::max(column, 1) - 1;
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lineIndex));
    const long end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lineIndex));
    const long lineChars = editor->SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), end);
    long pos = end;
    long virt = 0;
    if (wanted <= lineChars)
        pos = editor->SendScintilla(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), wanted);
    else
        virt = std::min(wanted - lineChars, MaxCaretVirtualSpace);
    // Only a line inside a collapsed block needs unfolding. Asking for it anyway is not
    // free: the editor then lays out every wrapped line of the text at once.
    if (!editor->SendScintilla(Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(lineIndex)))
        editor->SendScintilla(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(lineIndex));
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(pos));
    const long options = editor->SendScintilla(Sci::SCI_GETVIRTUALSPACEOPTIONS);
    if (virt > 0 && (options & Sci::SCVS_USERACCESSIBLE)) {
        editor->SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, virt);
        editor->SendScintilla(Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, virt);
    }
    editor->SendScintilla(Sci::SCI_SCROLLCARET);
}

WindowPlace GeometryAttributes(const TXmlDNode* e)
{
    WindowPlace g;
    g.Width = NumberAttribute(e, "width", "256");
    g.Height = NumberAttribute(e, "height", "256");
    g.Top = NumberAttribute(e, "top", "0");
    g.Left = NumberAttribute(e, "left", "0");
    return g;
}

// The workspace does not draw while its windows are re-created; drawing resumes also
// when the restore stops with an error. Suspended once for all the windows: each switch
// walks every widget of every window already there.
class DrawingSuspended {
public:
    explicit DrawingSuspended(QWidget* widget) : Widget(widget), Was(widget && widget->updatesEnabled())
    {
        if (Widget)
            Widget->setUpdatesEnabled(false);
    }
    ~DrawingSuspended()
    {
        if (Widget)
            Widget->setUpdatesEnabled(Was);
    }
    DrawingSuspended(const DrawingSuspended&) = delete;
    DrawingSuspended& operator=(const DrawingSuspended&) = delete;

private:
    QWidget* Widget;
    bool Was;
};

// Editors re-created by the restore stay disabled until all are there: the workspace
// activates a window as it is shown, and every activation works out the title of every
// other window, which made a restore quadratic in its windows. A window added to the
// workspace counts as its latest activated, so the front-to-back order is the one that
// activating each would give. Released (enabled) once, also when the restore stops.
class EditorsHeld {
public:
    EditorsHeld() = default;
    ~EditorsHeld() { Release(); }
    EditorsHeld(const EditorsHeld&) = delete;
    EditorsHeld& operator=(const EditorsHeld&) = delete;

    void Hold(QMdiSubWindow* window)
    {
        window->setEnabled(false);
        Windows.push_back(window);
    }
    // Whether any window was held.
    bool Release()
    {
        for (const QPointer<QMdiSubWindow>& window : Windows)
            if (window)
                window->setEnabled(true);
        const bool any = !Windows.empty();
        Windows.clear();
        return any;
    }

private:
    std::vector<QPointer<QMdiSubWindow>> Windows;
};

// The tree's width, with the splitter's real width: the main window's layout is
// brought up to date first, so the workspace gets exactly the rest. A tree so wide that
// the workspace would keep less than an editor's least width is narrowed to leave it that.
void SetTreeWidth(SessionWindow& form, int width)
{
    if (QLayout* layout = form.Window().layout())
        layout->activate();
    QSplitter* splitter = &form.TreeSplitter();
    const int total = splitter->width() - splitter->handleWidth();
    width = std::clamp(width, 0, std::max(total - MinEditorWidth, 0));
    splitter->setSizes({width, std::max(total - width, 1)});
}

class StateRestore {
public:
    explicit StateRestore(SessionWindow& form) : Form(form), Reg(form.Reg()) {}

    void Run(const QString& path);
    // After the restore, whether it stopped or not: the main window placed and shown,
    // then the notices about files left out of the reopened projects.
    void Finish();
    // What a restore that ran to its end left out: a file cut short, windows of a class
    // that is not ours. Empty when nothing was.
    QString LeftOut() const;

private:
    // ahead: its files as StartProjectRead began reading them; null: read here.
    void ReadProject(const TXmlDNode* e, std::shared_ptr<ProjectReadAhead> ahead);
    int TakeNumber(int given, int stored, size_t firstText);
    void ReadWindow(const TXmlDNode* e);
    void ReadMainWindow(const TXmlDNode* e);
    int ProjectOf(int tag, const std::function<bool(int)>& fits) const;
    bool HasText(int number, const std::string& name) const { return Reg.IndexOfText(name, number) >= 0; }
    // A project element, and a window of it, kept for the next start as they were read.
    void KeepProject(const TXmlDNode* e);
    void KeepWindow(const TXmlDNode* e, int tag);

    SessionWindow& Form;
    Registry& Reg;
    bool Placed = false; // the main window has its geometry from the file
    std::vector<ProjectReadResult> Skipped;
    QStringList Notes; // see LeftOut
    // The numbers of the file's project lines: a project that cannot have its own takes
    // one that no other line claims, so that the others keep theirs.
    std::vector<int> StoredNumbers;
    // Each stored number with the numbers its projects were opened under, in file order:
    // more than one only when lines repeat a number.
    std::map<int, std::vector<int>> OpenedAs;
    std::set<std::pair<int, std::string>> RestoredEditors; // (project, caption)
    std::set<int> RestoredStructures;                       // projects
    EditorsHeld Held;
    void ReleaseWindows();
};

void StateRestore::Run(const QString& path)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    doc->LoadFromFile(QFile::encodeName(path).toStdString());
    TXmlDElement* root = doc->DocumentElement(); // its name does not matter
    if (!root)
        throw std::runtime_error("в файле нет ни одного элемента");
    // A file cut short still restores what it holds, but the rest of the session is lost.
    if (doc->EndedInsideElement())
        Notes << QStringLiteral("файл обрывается до конца элемента %1").arg(Win1251ToQString(root->TagName()));
    TXmlDNodeList& children = *root->ChildNodes();
    Form.UnopenedFiles() = {};

    for (int i = 0; i < children.Count(); ++i) {
        const TXmlDNode* e = children.Item(i);
        int stored = 0;
        if (e->NodeType() == ntElement && e->NodeName() == "project"
            && TryStateNumber(e->GetAttribute("number", ""), stored))
            StoredNumbers.push_back(stored);
    }
    // Every project's files are read side by side, ahead of its turn, while the projects
    // are taken in one after another below; begun at the program's start when it could.
    std::vector<std::shared_ptr<ProjectReadAhead>> ahead = TakeSessionRead(path);
    ahead.resize(size_t(children.Count()));
    for (int i = 0; i < children.Count(); ++i) {
        const TXmlDNode* e = children.Item(i);
        if (ahead[size_t(i)] || e->NodeType() != ntElement || e->NodeName() != "project")
            continue;
        const std::string fileName = e->GetAttribute("filename", "");
        if (!fileName.empty() && QFileInfo(DiskPath(fileName)).isFile())
            ahead[size_t(i)] = StartProjectRead(fileName);
    }
    // Projects first, so that the windows find their projects open under their numbers.
    for (int i = 0; i < children.Count(); ++i) {
        const TXmlDNode* e = children.Item(i);
        if (e->NodeType() == ntElement && e->NodeName() == "project")
            ReadProject(e, std::move(ahead[size_t(i)]));
    }
    Form.ProjectsReopened();
    // The window lines come before the mainwindow line: the windows are re-created
    // before the main window is placed.
    DrawingSuspended suspended(Form.Workspace());
    for (int i = 0; i < children.Count(); ++i) {
        const TXmlDNode* e = children.Item(i);
        if (e->NodeType() != ntElement)
            continue;
        if (e->NodeName() == "window")
            ReadWindow(e);
        else if (e->NodeName() == "mainwindow")
            ReadMainWindow(e);
    }
    ReleaseWindows();
}

// The held editors take part again; the front window is the active one, as if each had
// been activated when it was re-created.
void StateRestore::ReleaseWindows()
{
    if (!Held.Release())
        return;
    const QList<QMdiSubWindow*> windows = Form.WorkspaceWindows();
    if (!windows.isEmpty() && Form.Workspace()->activeSubWindow() != windows.front())
        Form.Workspace()->setActiveSubWindow(windows.front());
}

void StateRestore::ReadProject(const TXmlDNode* e, std::shared_ptr<ProjectReadAhead> ahead)
{
    // dir and node are written for the reader's information only.
    const std::string fileName = e->GetAttribute("filename", "");
    if (fileName.empty())
        return;
    // A project that does not open is kept for the next start, and its windows with it;
    // they find no project with its number now. The restore goes on with the next one.
    if (!QFileInfo(DiskPath(fileName)).isFile()) {
        KeepProject(e); // its file may come back (a disk not mounted yet)
        return;
    }
    const size_t firstText = Reg.Texts.size();
    ProjectReadResult read;
    try {
        read = ahead ? ReadProjectFile(Form, *ahead) : ReadProjectFile(Form, fileName);
    } catch (const std::exception& error) {
        KeepProject(e);
        Notes << QString::fromUtf8(ErrorMessage(error).c_str());
        return;
    }
    if (!read.NothingToReport())
        Skipped.push_back(read);

    const int stored = NumberAttribute(e, "number", nullptr);
    const int number = TakeNumber(read.Number, stored, firstText);
    OpenedAs[stored].push_back(number);
    Reg.SelectProject(number);

    TXmlDNodeList& items = *e->ChildNodes();
    for (int i = 0; i < items.Count(); ++i) {
        const TXmlDNode* item = items.Item(i);
        if (item->NodeType() != ntElement)
            continue;
        if (!BooleanAttribute(item, "expanded"))
            continue;
        // A name that matches none of the four nodes (the title was changed and the
        // project not saved) expands nothing; the restore goes on.
        if (QTreeWidgetItem* node = FindProjectNode(Reg, item->GetAttribute("name", "")))
            node->setExpanded(true); // that node only, not its descendants
    }
}

// The project takes its stored number back, and its texts with it. A number that another
// open project already has, or that is no project number (0 or less, which would match
// every project in the lookups), is not taken: the registry's numbers stay unique and
// positive, and the project keeps the reader's number unless another line claims that
// one. Its windows find it through OpenedAs.
int StateRestore::TakeNumber(int given, int stored, size_t firstText)
{
    const int index = Reg.FindProject(given);
    if (index < 0)
        return given;
    int number = stored;
    if (stored <= 0 || (stored != given && Reg.HasProject(stored))) {
        const bool claimed = std::find(StoredNumbers.begin(), StoredNumbers.end(), given) != StoredNumbers.end();
        number = claimed ? Reg.NewProjectNumber(StoredNumbers) : given;
    }
    if (number == given)
        return given;
    Reg.Projects[size_t(index)].Number = number;
    for (size_t t = firstText; t < Reg.Texts.size(); ++t)
        if (Reg.Texts[t].ProjectNumber == given)
            Reg.Texts[t].ProjectNumber = number;
    if (Reg.CurrentProject == given)
        Reg.CurrentProject = number;
    return number;
}

// The open project a window's tag names: of the projects read from lines with that
// stored number, the first that fits; with no such line, the project open under that
// number; 0 when none fits (no project has 0).
int StateRestore::ProjectOf(int tag, const std::function<bool(int)>& fits) const
{
    const auto it = OpenedAs.find(tag);
    if (it == OpenedAs.end())
        return Reg.HasProject(tag) && fits(tag) ? tag : 0;
    for (int number : it->second)
        if (Reg.HasProject(number) && fits(number))
            return number;
    return 0;
}

void StateRestore::ReadWindow(const TXmlDNode* e)
{
    // active has no effect: the active window is named by the mainwindow line.
    const int tag = NumberAttribute(e, "tag", "0");
    if (!ProjectOf(tag, [](int) { return true; })) {
        KeepWindow(e, tag);
        return;
    }
    const std::string windowClass = e->GetAttribute("class", "");
    if (windowClass == "TForm4") {
        // Repeated numbers: each project's own structure window first.
        int number = ProjectOf(tag, [&](int n) { return !RestoredStructures.count(n); });
        if (!number)
            number = ProjectOf(tag, [](int) { return true; });
        if (!number)
            return;
        Reg.SelectProject(number);
        TForm4* window = ShowStructure(Form); // contents rebuilt from the project
        if (!window)
            return;
        RestoredStructures.insert(number);
        PlaceWindow(window, GeometryAttributes(e), StructureDesignSize);
        ApplyState(window, NumberAttribute(e, "state", nullptr));
        return; // the current project stays at the window's
    }
    if (windowClass == "TForm2") {
        const std::string caption = CaptionDecoded(e, "caption");
        // Only a text of the project gets an editor: typing into one that no text stands
        // behind would go nowhere. Repeated numbers: the first project with that text
        // whose editor for it is not back yet.
        int number = ProjectOf(tag, [&](int n) { return HasText(n, caption) && !RestoredEditors.count({n, caption}); });
        if (!number)
            number = ProjectOf(tag, [&](int n) { return HasText(n, caption); });
        if (!number)
            return;
        const int remembered = Reg.CurrentProject;
        Reg.SelectProject(number);
        // Only the restore makes editors meanwhile: one not restored yet has no window.
        const bool restored = RestoredEditors.count({number, caption}) > 0;
        std::unique_ptr<TForm2> made = MakeEditor(Form, caption);
        Held.Hold(made.get());
        bool filled = false;
        TForm2* window = restored ? OpenTextWindow(Form, caption, std::move(made), filled)
                                  : OpenTextNewWindow(Form, caption, std::move(made), filled);
        OutlineOpenedText(Form, caption, window, filled);
        RestoredEditors.insert({number, caption});
        PlaceWindow(window, GeometryAttributes(e), EditorDesignSize);
        ApplyState(window, NumberAttribute(e, "state", nullptr));
        SetCaret(window->SynEdit1, NumberAttribute(e, "editorx", "0"), NumberAttribute(e, "editory", "0"));
        Reg.SelectProject(remembered);
        return;
    }
    Notes << QStringLiteral("окно класса \"%1\" не восстановлено").arg(Win1251ToQString(windowClass));
}

void StateRestore::ReadMainWindow(const TXmlDNode* e)
{
    ReleaseWindows(); // the active window is activated among all the others
    Form.InterpreterSetting() = QuoteDecoded(e, "interpriter");

    // All four numbers are read before the window moves, so a broken one leaves the
    // window to the design geometry instead of a half-set one.
    const WindowPlace g = GeometryAttributes(e);
    if (g.Usable() && OnSomeScreen(g)) {
        Form.Window().setWindowState(Qt::WindowNoState);
        Form.Window().setGeometry(g.Left, g.Top, g.Width, g.Height);
        NoteNormalGeometry(&Form.Window());
        Form.Window().show();
    } else {
        // No window could have been closed with that size, except one closed before it
        // was ever placed (0 x 0, above the screen): its place is no better. A window no
        // screen shows (one that was closed on a screen since unplugged) would be lost.
        Form.PlaceAtDesignGeometry();
        if (g.Usable())
            Notes << QStringLiteral("главное окно %1 × %2 в точке (%3, %4) не видно ни на одном экране")
                         .arg(g.Width)
                         .arg(g.Height)
                         .arg(g.Left)
                         .arg(g.Top);
    }
    Placed = true;
    ApplyState(&Form.Window(), NumberAttribute(e, "state", "0"));
    SetTreeWidth(Form, NumberAttribute(e, "leftside", "0"));

    const int awt = NumberAttribute(e, "awt", "0");
    if (!ProjectOf(awt, [](int) { return true; }))
        return;
    const std::string activeClass = e->GetAttribute("awcl", "");
    int number = 0;
    if (activeClass == "TForm2") {
        const std::string caption = CaptionDecoded(e, "awc");
        number = ProjectOf(awt, [&](int n) { return RestoredEditors.count({n, caption}) > 0; });
        if (!number)
            number = ProjectOf(awt, [&](int n) { return HasText(n, caption); });
        if (number) {
            // Opened like any editor when no window line brought it back: filled from its text.
            const int remembered = Reg.CurrentProject;
            Reg.SelectProject(number);
            OpenText(Form, caption);
            Reg.SelectProject(remembered);
            TForm2* window = FindEditor(Form, caption, number, true); // brought to the front
            ApplyState(window, NumberAttribute(e, "awws", nullptr));
        }
    } else if (activeClass == "TForm4") {
        number = ProjectOf(awt, [&](int n) { return RestoredStructures.count(n) > 0; });
        if (!number)
            number = ProjectOf(awt, [](int) { return true; });
        if (number) {
            const int remembered = Reg.CurrentProject;
            Reg.SelectProject(number);
            if (TForm4* window = ShowStructure(Form))
                ApplyState(window, NumberAttribute(e, "awws", nullptr));
            Reg.SelectProject(remembered);
        }
    } else {
        Notes << QStringLiteral("активное окно класса \"%1\" не восстановлено").arg(Win1251ToQString(activeClass));
    }
    // The active window's project is current, also when its window did not come back.
    if (!number)
        number = ProjectOf(awt, [](int) { return true; });
    if (number)
        Reg.SelectProject(number);
}

void StateRestore::KeepProject(const TXmlDNode* e)
{
    // Read leniently: it is only written back.
    StateProject kept;
    if (!TryStateNumber(e->GetAttribute("number", ""), kept.Number))
        kept.Number = 0; // given a free number when written
    kept.Dir = e->GetAttribute("dir", "");
    kept.Node = e->GetAttribute("node", "");
    kept.FileName = e->GetAttribute("filename", "");
    TXmlDNodeList& items = *e->ChildNodes();
    size_t next = 0;
    for (int i = 0; i < items.Count() && next < kept.Items.size(); ++i) {
        const TXmlDNode* item = items.Item(i);
        if (item->NodeType() != ntElement)
            continue;
        kept.Items[next].Name = item->GetAttribute("name", "");
        if (!TryStateBoolean(item->GetAttribute("expanded", ""), kept.Items[next].Expanded))
            kept.Items[next].Expanded = false;
        ++next;
    }
    Form.UnopenedFiles().Projects.push_back(std::move(kept));
}

void StateRestore::KeepWindow(const TXmlDNode* e, int tag)
{
    const auto& kept = Form.UnopenedFiles().Projects;
    if (tag <= 0 || std::none_of(kept.begin(), kept.end(), [tag](const StateProject& p) { return p.Number == tag; }))
        return;
    auto number = [e](const char* name, int fallback) {
        int value = fallback;
        return TryStateNumber(e->GetAttribute(name, ""), value) ? value : fallback;
    };
    StateWindow w;
    w.Class = e->GetAttribute("class", "");
    w.State = number("state", 0);
    w.Caption = CaptionDecoded(e, "caption");
    w.Tag = tag;
    w.EditorX = number("editorx", 0);
    w.EditorY = number("editory", 0);
    w.Width = number("width", 256);
    w.Height = number("height", 256);
    w.Top = number("top", 0);
    w.Left = number("left", 0);
    Form.UnopenedFiles().Windows.push_back(std::move(w));
}

QString StateRestore::LeftOut() const
{
    return Notes.join(QStringLiteral("; "));
}

void StateRestore::Finish()
{
    if (!Placed)
        Form.PlaceAtDesignGeometry();
    else
        Form.Window().show();
    // The command states follow what was restored, also when no window was reopened.
    Form.UpdateCommands();
    if (Skipped.empty())
        return;
    // The always-on-top splash would cover the notice, which waits for an answer.
    if (Form5)
        Form5->hide();
    for (const ProjectReadResult& read : Skipped)
        ReportSkippedEntries(Form.Ask(), read);
}

// The projects the restore could not open, after the open ones, and their windows behind
// every open window. One opened meanwhile is not listed twice; a number that an open
// project took meanwhile is given up for a free one, its windows following it.
void AddUnopened(SessionWindow& form, StateRecord& state)
{
    auto sameFile = [](const std::string& a, const std::string& b) {
        if (a == b)
            return true;
        const QString canonical = QFileInfo(DiskPath(a)).canonicalFilePath();
        return !canonical.isEmpty() && canonical == QFileInfo(DiskPath(b)).canonicalFilePath();
    };
    std::set<int> used;
    for (const StateProject& p : state.Projects)
        used.insert(p.Number);
    std::set<int> wanted; // the kept projects' own numbers, kept where they are free
    std::set<int> given;  // numbers whose windows are written
    for (const StateProject& p : form.UnopenedFiles().Projects)
        wanted.insert(p.Number);
    for (const StateProject& kept : form.UnopenedFiles().Projects) {
        const auto& open = form.Reg().Projects;
        if (std::any_of(open.begin(), open.end(), [&](const project& p) { return sameFile(p.FileName, kept.FileName); }))
            continue;
        StateProject p = kept;
        if (p.Number <= 0 || used.count(p.Number)) {
            int free = 1;
            while (used.count(free) || wanted.count(free))
                ++free;
            p.Number = free;
        }
        used.insert(p.Number);
        state.Projects.push_back(p);
        if (kept.Number <= 0 || !given.insert(kept.Number).second)
            continue; // no window names it, or they went with the first of that number
        for (StateWindow w : form.UnopenedFiles().Windows)
            if (w.Tag == kept.Number) {
                w.Tag = p.Number;
                state.Windows.push_back(w);
            }
    }
}

} // namespace

QString StateRestoreMessage(const QString& reason)
{
    return QStringLiteral("Не удалось полностью восстановить сеанс: ") + reason;
}

QString StateSaveMessage(const QString& reason)
{
    return QStringLiteral("Не удалось сохранить сеанс: ") + reason;
}

QTreeWidgetItem* FindProjectNode(Registry& reg, const std::string& name)
{
    const project* p = reg.Current();
    if (!p)
        return nullptr;
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItem* node : {p->RootNode, p->MainNode, p->ModulesNode, p->ContentNode})
        if (node && NodeText(node) == name)
            found = node; // the last match wins
    return found;
}

StateRecord CollectState(SessionWindow& form)
{
    StateRecord state;
    for (const project& p : form.Reg().Projects) {
        StateProject record;
        record.Number = p.Number;
        record.Dir = p.Dir;
        record.Node = p.ActiveFile;
        record.FileName = p.FileName;
        const QTreeWidgetItem* nodes[] = {p.RootNode, p.MainNode, p.ModulesNode, p.ContentNode};
        for (size_t i = 0; i < record.Items.size(); ++i) {
            record.Items[i].Name = NodeText(nodes[i]);
            // Only a node with children can be expanded.
            record.Items[i].Expanded = nodes[i] && nodes[i]->isExpanded() && nodes[i]->childCount() > 0;
        }
        state.Projects.push_back(record);
    }

    // The current window is the active one, also while the application is not active.
    QMdiSubWindow* active = form.Workspace()->currentSubWindow();
    for (QMdiSubWindow* window : form.WorkspaceWindows()) {
        // The state file knows editors and structure windows only; a room map is not kept.
        if (qobject_cast<RoomMapWindow*>(window))
            continue;
        StateWindow record;
        record.State = StateNumber(window->windowState());
        record.Caption = QStringToWin1251(WindowCaption(window));
        if (auto* editor = qobject_cast<TForm2*>(window)) {
            record.Class = "TForm2";
            record.Tag = editor->Tag;
            CaretOf(editor->SynEdit1, record.EditorX, record.EditorY);
        } else if (auto* structure = qobject_cast<TForm4*>(window)) {
            record.Class = "TForm4";
            record.Tag = structure->Tag; // its caret values mean nothing: 0 and 0
        } else {
            record.Class = window->metaObject()->className(); // restored as nothing
        }
        const QRect g = NormalGeometry(window); // relative to the workspace
        record.Width = g.width();
        record.Height = g.height();
        record.Top = g.top();
        record.Left = g.left();
        record.Active = window == active;
        if (record.Active) {
            state.Main.HasActive = true;
            state.Main.ActiveCaption = record.Caption;
            state.Main.ActiveTag = record.Tag;
            state.Main.ActiveClass = record.Class;
            state.Main.ActiveState = record.State;
        }
        state.Windows.push_back(record);
    }
    AddUnopened(form, state);

    StateMainWindow& m = state.Main;
    m.Interpreter = form.InterpreterSetting();
    m.LeftSide = form.ProjectTree().width();
    // The normal window's client area, which LoadState gives back through setGeometry: the
    // frame's place put back as the client's would move the window by its title bar at
    // every start, and a maximized or minimized window's own size is not the one to restore.
    const QRect g = NormalGeometry(&form.Window());
    m.Width = g.width();
    m.Height = g.height();
    m.Top = g.top();
    m.Left = g.left();
    m.State = StateNumber(form.Window().windowState());
    return state;
}

void SaveState(SessionWindow& form, const QString& path)
{
    try {
        WriteLines(path, StateFileLines(CollectState(form)));
    } catch (const std::exception& e) {
        // The close goes on: the old file stays whole, and the user learns why the
        // next start will not find this session.
        form.Ask().Warning(StateSaveMessage(QString::fromUtf8(ErrorMessage(e).c_str())));
    }
}

void LoadState(SessionWindow& form, const QString& path)
{
    StateRestore restore(form);
    // No file is a first start: nothing to restore and nothing to say.
    if (!QFileInfo::exists(path)) {
        restore.Finish();
        return;
    }
    try {
        restore.Run(path);
        if (const QString leftOut = restore.LeftOut(); !leftOut.isEmpty())
            form.ShowStatus(StateRestoreMessage(leftOut));
    } catch (const std::exception& e) {
        // What was restored before the error stays.
        form.ShowStatus(StateRestoreMessage(QString::fromUtf8(ErrorMessage(e).c_str())));
    }
    restore.Finish();
}
