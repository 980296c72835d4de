#include "app/RecoveryJournal.h"

#include "editor/EditorWindow.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "recovery/JournalSessions.h"
#include "recovery/JournalWriter.h"
#include "recovery/StateFolder.h"
#include "text/CodePage.h"
#include "text/FileStamp.h"
#include "text/TextFile.h"

#include <QDateTime>
#include <QMdiSubWindow>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <set>

namespace {
// The journal that state-folder trouble is told to: the newest one.
RecoveryJournal* Reporting = nullptr;

// What tells one project's entries from another's: its file, or for a project never
// saved, its number and folder in this run.
std::string ProjectKey(const project& p)
{
    if (!p.FileName.empty())
        return StampPath(DiskPath(p.FileName)).toStdString();
    return "new:" + std::to_string(p.Number) + ":" + p.Dir + ":" + p.Title;
}

JournalEntry EntryOf(const project& p, const std::string& name)
{
    JournalEntry e;
    e.ProjectFile = p.FileName;
    e.ProjectTitle = p.Title;
    e.Name = name;
    e.TimeMs = QDateTime::currentMSecsSinceEpoch();
    return e;
}
} // namespace

RecoveryJournal::RecoveryJournal(MainFrame& host, QObject* parent)
    : QObject(parent), Host(host)
{
    Reporting = this;
    SetStateTroubleHandler([this](const std::string& why) {
        const QString text = QString::fromUtf8(why.c_str());
        QMetaObject::invokeMethod(this, [this, text] { Trouble(text); }, Qt::QueuedConnection);
    });
    Timer = new QTimer(this);
    Timer->setInterval(IntervalMs);
    connect(Timer, &QTimer::timeout, this, [this] { Tick(); });
    Timer->start();
}

RecoveryJournal::~RecoveryJournal()
{
    Close();
    if (Reporting == this) {
        SetStateTroubleHandler({});
        Reporting = nullptr;
    }
}

void RecoveryJournal::Watch(TForm2* editor)
{
    Known.insert(editor);
    Changed.insert(editor); // what it holds now was never looked at
    connect(editor->SynEdit1, &QsciScintilla::textChanged, this, [this, editor] {
        if (Changed.isEmpty())
            SinceFirstChange.start();
        Changed.insert(editor);
        SinceLastChange.start();
    });
    connect(editor, &QObject::destroyed, this, [this, editor] {
        Known.remove(editor);
        Changed.remove(editor);
        // A window closed (saved, or its changes dropped at a No): its entry goes soon.
        QTimer::singleShot(0, this, [this] { Pass(); });
    });
}

void RecoveryJournal::Tick()
{
    // In the middle of a burst of typing: wait for its pause.
    if (!Changed.isEmpty() && SinceLastChange.isValid() && SinceLastChange.elapsed() < PauseMs
        && SinceFirstChange.isValid() && SinceFirstChange.elapsed() < LongestMs)
        return;
    Pass();
}

void RecoveryJournal::Pass()
{
    if (Closed)
        return;
    Registry& reg = Host.Reg();
    std::map<std::string, const void*> live;
    auto projectOf = [&reg](int number) -> const project* {
        const int i = reg.FindProject(number);
        return i < 0 ? nullptr : &reg.Projects[size_t(i)];
    };
    std::vector<std::pair<std::string, JournalWriter::Job>> jobs;
    for (QMdiSubWindow* window : Host.WorkspaceWindows()) {
        auto* editor = qobject_cast<TForm2*>(window);
        if (!editor)
            continue;
        if (!Known.contains(editor))
            Watch(editor);
        const project* p = projectOf(editor->Tag);
        if (!editor->Modified || !p)
            continue;
        const std::string name = editor->Caption();
        const std::string file = JournalEntryFileName(ProjectKey(*p), name);
        if (live.count(file))
            continue; // two windows of one text: the one in front is what the user sees
        live[file] = editor;
        auto written = Written.find(file);
        if (!Changed.contains(editor) && written != Written.end() && written->second == editor)
            continue;
        // The only work here: the editor's bytes copied. Converted and written by the writer.
        JournalWriter::Job job;
        job.Entry = EntryOf(*p, name);
        // Copied from both sides of the component's gap: asking for the text in one piece
        // would move the gap, that is, the text after the caret, first.
        QsciScintilla* sci = editor->SynEdit1;
        const long length = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long gap = sci->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION);
        auto range = [sci](long from, long count) {
            return reinterpret_cast<const char*>(
                sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, (unsigned long)from, count));
        };
        job.Entry.Text.reserve(size_t(length));
        if (gap > 0)
            job.Entry.Text.append(range(0, gap), size_t(gap));
        if (length > gap)
            job.Entry.Text.append(range(gap, length - gap), size_t(length - gap));
        job.Utf8 = true;
        jobs.emplace_back(file, std::move(job));
    }
    Changed.clear();
    for (const memtext& t : reg.Texts) {
        const project* p = projectOf(t.ProjectNumber);
        if (t.Name == RetiredName || !p || !p->Modified)
            continue;
        const std::string file = JournalEntryFileName(ProjectKey(*p), t.Name);
        if (live.count(file))
            continue; // its editor's text is the newer
        live[file] = &t;
        auto stamp = TextStamps.find(file);
        if (stamp != TextStamps.end() && stamp->second == t.Lines.Stamp() && Written.count(file)
            && Written[file] == &t)
            continue;
        TextStamps[file] = t.Lines.Stamp();
        JournalWriter::Job job;
        job.Entry = EntryOf(*p, t.Name);
        job.UseLines = true;
        job.FromLines = t.Lines; // shares nothing with the registry's copy, and costs two allocations
        if (!p->Dir.empty())
            job.UnlessOnDisk = DiskPath(p->Dir + t.Name);
        jobs.emplace_back(file, std::move(job));
    }
    // The session folder is made with the first text to keep: a run without unsaved work
    // leaves nothing in the state folder.
    if (!Session && !live.empty()) {
        Session = std::make_unique<JournalSession>();
        if (!Session->Folder().isEmpty())
            Writer = std::make_unique<JournalWriter>(Session->Folder(),
                                                     [](const std::string& why) { ReportStateTrouble(why); });
    }
    if (!Writer) {
        if (!live.empty())
            Trouble(Session->Problem());
        return;
    }
    for (auto& [file, job] : jobs)
        Writer->Write(file, std::move(job));
    for (const auto& [file, holder] : Written)
        if (!live.count(file)) {
            Writer->Remove(file);
            TextStamps.erase(file);
        }
    Written = std::move(live);
}

void RecoveryJournal::Flush()
{
    if (Writer)
        Writer->Flush();
}

void RecoveryJournal::Close()
{
    if (Closed)
        return;
    Closed = true;
    Timer->stop();
    Writer.reset(); // finishes what it was given
    if (Session)
        Session->Close();
}

QString RecoveryJournal::SessionFolder() const
{
    return Session ? Session->Folder() : QString();
}

uint64_t RecoveryJournal::Done() const
{
    return Writer ? Writer->Done() : 0;
}

void RecoveryJournal::Trouble(const QString& why)
{
    // Once a run: the work goes on, and the project's files were never at stake.
    if (Warned)
        return;
    Warned = true;
    Host.Ask().Warning(QStringLiteral("Не удаётся записать в папку состояния среды: %1.\n"
                                      "Несохранённые изменения не попадут в журнал восстановления, а прежние "
                                      "версии файлов не будут сохраняться. Файлы проектов это не затрагивает; "
                                      "сохраняйте проект как обычно.")
                           .arg(why));
}
