/*
 * Keeps the open projects' texts in step with files that other programs change. Watcher signals
 * gather paths in Changed, and the Settle timer hands them to Check in one batch; Follow, run by
 * its own timer and after each batch, lines the watch list up with the registry and calls Check
 * itself for files whose watch was lost. Check compares the stamp on disk with those of the
 * projects and texts, then reports, marks the tree node, asks, or calls Reload. Told and Declined
 * remember a disk state already reported or refused, so another look at the same state stays
 * quiet.
 */
#include "app/DiskWatch.h"

#include "editor/EditorWindow.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/FileStamp.h"
#include "text/TextFile.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPalette>
#include <QTimer>
#include <QTreeWidgetItem>
#include <Qsci/qsciscintilla.h>

namespace {
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The node of a text under its project's main file or modules group.
QTreeWidgetItem* NodeOf(const project& p, const std::string& name)
{
    // Either group may be null, so each is tested before its children are walked.
    for (QTreeWidgetItem* group : {p.MainNode, p.ModulesNode}) {
        if (!group)
            continue;
        for (int i = 0; i < group->childCount(); ++i)
            if (NodeText(group->child(i)) == name)
                return group->child(i);
    }
    return nullptr;
}

void MarkVanished(QTreeWidgetItem* node, bool vanished)
{
    // Leaves early when the mark already fits, so repeated checks do not write the item's data
    // again. A null node, for a text that has none in the tree, is accepted.
    if (!node || NodeMarkedVanished(node) == vanished)
        return;
    node->setData(0, VanishedRole, vanished);
    // The empty brush takes the colour override off, and the node goes back to the tree's normal
    // text colour.
    node->setForeground(0, vanished ? QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text) : QBrush());
    node->setToolTip(0, vanished ? QStringLiteral("Файл удалён с диска; его текст остаётся и будет записан "
                                                  "при сохранении проекта")
                                 : QString());
}

// The editor of that text, without bringing it to the front.
TForm2* EditorOf(MainFrame& host, const std::string& name, int number)
{
    // The caption alone is not enough: two projects can each have a text of the same name, so Tag
    // must match the project's number too.
    for (QMdiSubWindow* w : host.WorkspaceWindows())
        if (auto* e = qobject_cast<TForm2*>(w); e && e->Tag == number && e->Caption() == name)
            return e;
    return nullptr;
}
} // namespace

bool NodeMarkedVanished(const QTreeWidgetItem* node)
{
    return node && node->data(0, VanishedRole).toBool();
}

DiskWatch::DiskWatch(MainFrame& host, QObject* parent)
    : QObject(parent), Host(host), Watcher(new QFileSystemWatcher(this)), FollowTimer(new QTimer(this)),
      Settle(new QTimer(this))
{
    // Each signal starts the wait over: changes at 0 and 100 ms give one look at 250 ms, so a file
    // written in several steps is read after the last of them.
    Settle->setSingleShot(true);
    Settle->setInterval(SettleMs);
    connect(Watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        Changed.insert(path);
        Settle->start();
    });
    connect(Settle, &QTimer::timeout, this, [this] {
        // Changed is emptied before the loop. Check may ask the user, and signals that arrive
        // meanwhile gather for the next batch instead of altering the set being walked.
        const QSet<QString> paths = std::exchange(Changed, {});
        for (const QString& path : paths)
            Check(path);
        Follow(); // a file renamed over or deleted is no longer watched
    });
    FollowTimer->setInterval(FollowMs);
    connect(FollowTimer, &QTimer::timeout, this, [this] { Follow(); });
    FollowTimer->start();
}

void DiskWatch::Follow()
{
    QSet<QString> wanted;
    const Registry& reg = Host.Reg();
    for (const project& p : reg.Projects)
        if (!p.FileName.empty())
            wanted.insert(StampPath(DiskPath(p.FileName)));
    for (const memtext& t : reg.Texts) {
        // Left out are texts under the retired name, texts whose project is not found, and texts
        // without a known stamp, which have no disk state to compare with.
        const int i = reg.FindProject(t.ProjectNumber);
        if (t.Name != RetiredName && i >= 0 && t.Stamp.Known())
            wanted.insert(t.Stamp.Path);
    }
    const QStringList watched = Watcher->files();
    for (const QString& path : watched)
        if (!wanted.contains(path))
            Watcher->removePath(path);
    const QSet<QString> have(watched.begin(), watched.end());
    for (const QString& path : wanted) {
        // A missing file is not given to the watcher; it stays in wanted, so each later run tries
        // it again.
        if (have.contains(path) || !QFileInfo::exists(path))
            continue;
        Watcher->addPath(path);
        // Its watch was dropped (a rename over it) or it came back: what is there now may be new.
        if (Wanted.contains(path))
            Check(path);
    }
    // Vanished while its watch was gone: no signal told of it.
    for (const QString& path : Wanted)
        if (wanted.contains(path) && !have.contains(path) && !QFileInfo::exists(path))
            Check(path);
    // Replaced last: the loops above need the previous run's set to tell a file that lost its
    // watch, which is checked, from one newly wanted, which is only watched.
    Wanted = wanted;
}

QStringList DiskWatch::Watched() const
{
    return Watcher->files();
}

void DiskWatch::Check(const QString& path)
{
    Registry& reg = Host.Reg();
    const FileStamp now = StampOf(path);
    for (project& p : reg.Projects) {
        // A disk state is told of once; a further change gives another stamp and so another
        // message. Projects with an unknown stamp, or whose file is as they last read or wrote it,
        // are passed over.
        if (p.FileName.empty() || StampPath(DiskPath(p.FileName)) != now.Path || !p.Stamp.Known() || now == p.Stamp
            || (Told.contains(now.Path) && Told[now.Path] == now))
            continue;
        // Told once for each change. The project's own stamp stays: the save asks before
        // it replaces a file that changed since the project read or wrote it.
        Told[now.Path] = now;
        Host.ShowStatus(now.Exists ? QStringLiteral("Файл проекта \"%1\" изменён на диске другой программой; "
                                                    "при сохранении будет задан вопрос, заменять ли его.").arg(Shown(path))
                                   : QStringLiteral("Файл проекта \"%1\" удалён с диска другой программой; "
                                                    "сохранение проекта запишет его снова.").arg(Shown(path)));
    }
    for (size_t i = 0; i < reg.Texts.size(); ++i) {
        memtext& t = reg.Texts[i];
        const int pi = reg.FindProject(t.ProjectNumber);
        if (t.Name == RetiredName || pi < 0 || !t.Stamp.Known() || t.Stamp.Path != now.Path)
            continue;
        project& p = reg.Projects[size_t(pi)];
        QTreeWidgetItem* node = NodeOf(p, t.Name);
        if (!now.Exists) {
            // For a text with a node, the mark also records that the message was shown, so a file
            // still missing is not reported again.
            if (!NodeMarkedVanished(node))
                Host.ShowStatus(QStringLiteral("Файл \"%1\" удалён с диска другой программой. Его текст остаётся "
                                               "в проекте и будет записан при сохранении.").arg(Shown(path)));
            MarkVanished(node, true);
            continue;
        }
        // Cleared before the stamps are compared, so a file that comes back unchanged loses its
        // mark too, without being read again.
        MarkVanished(node, false);
        if (now == t.Stamp)
            continue; // as this IDE last read or wrote it
        TForm2* editor = EditorOf(Host, t.Name, p.Number);
        // An open editor's own flag decides. Without one the project's flag stands in, so any
        // unsaved change in the project leads to the question.
        const bool unsaved = editor ? editor->Modified : p.Modified;
        if (unsaved) {
            if (Declined.contains(now.Path) && Declined[now.Path] == now)
                continue; // asked about already: the answer stands until the file changes again
            const QString question =
                QStringLiteral("Файл \"%1\" изменён на диске другой программой, а в редакторе есть несохранённые "
                               "изменения. Перечитать файл с диска? Несохранённые изменения будут потеряны.")
                    .arg(Shown(path));
            // No and Cancel count alike: the text is kept and this state of the file is remembered
            // as refused.
            if (Host.Ask().AskYesNoCancel(question) != Dialogs::Answer::Yes) {
                Declined[now.Path] = now;
                continue; // kept; the save asks before it replaces the file
            }
        }
        Reload(int(i), path);
    }
}

void DiskWatch::Reload(int textIndex, const QString& path)
{
    Registry& reg = Host.Reg();
    FileStamp stamp;
    TextLines lines;
    try {
        // Read into locals first: when this throws, the text, its stamp and the editor stay as
        // they were.
        lines = ReadLines(path, &stamp);
    } catch (const std::exception& e) {
        Host.ShowStatus(QString::fromUtf8(e.what()));
        return;
    }
    memtext& t = reg.Texts[size_t(textIndex)];
    Declined.remove(stamp.Path);
    if (TForm2* editor = EditorOf(Host, t.Name, t.ProjectNumber)) {
        int line = 0, column = 0;
        editor->SynEdit1->getCursorPosition(&line, &column);
        const int first = editor->SynEdit1->firstVisibleLine();
        editor->SetLines(lines);
        const int last = qMax(0, editor->SynEdit1->lines() - 1);
        editor->SynEdit1->setCursorPosition(qMin(line, last), 0);
        editor->SynEdit1->setFirstVisibleLine(qMin(first, last));
        // Comes after SetLines, so that the editor ends unmodified whatever the replacement did to
        // the flag.
        editor->Modified = false;
    }
    t.Lines = std::move(lines);
    // With the new stamp kept, the next Check finds the file equal to it and leaves the text
    // alone.
    t.Stamp = stamp;
    Host.ShowStatus(QStringLiteral("Файл \"%1\" изменён на диске другой программой и перечитан").arg(Shown(path)));
}
