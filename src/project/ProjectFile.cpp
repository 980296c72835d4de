#include "project/ProjectFile.h"

#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/Outline.h"
#include "project/OverwriteCheck.h"
#include "project/ProjectFileFormat.h"
#include "project/Registry.h"
#include "project/SameFile.h"
#include "project/ScriptReader.h"
#include "text/CodePage.h"
#include "text/SystemError.h"
#include "text/TextFile.h"
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPalette>
#include <QStringList>
#include <QTreeWidgetItem>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

const char* const ProjectFileFilter = "ZOZEZUV Проект (*.xml)";

namespace {

// Model strings are Windows-1251; exception messages are UTF-8.
std::string Shown(const std::string& win1251) { return Win1251ToQString(win1251).toStdString(); }

project& ProjectOf(Registry& reg, int number)
{
    int i = reg.FindProject(number);
    if (i < 0)
        throw std::runtime_error("Проект закрыт во время работы с ним");
    return reg.Projects[size_t(i)];
}

// Why a listed script could not be read, in the user's words.
QString UnreadReason(const QString& diskPath, const std::exception& error)
{
    const QFileInfo info(diskPath);
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("ссылка ведёт к файлу, которого нет") : QStringLiteral("файла нет");
    if (info.isDir())
        return QStringLiteral("это папка");
    if (!info.isFile())
        return QStringLiteral("это не обычный файл");
    if (!info.isReadable())
        return QStringLiteral("нет прав на чтение");
    const QString said = QString::fromStdString(ErrorMessage(error));
    return said.isEmpty() ? QStringLiteral("не удалось прочитать") : said;
}

// A listed file that has no text: greyed, and its tooltip says why; its text stays as stored.
void MarkNotRead(QTreeWidgetItem* node, const QString& why)
{
    node->setForeground(0, QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text));
    node->setToolTip(0, why);
}

// The project file a path names: a link's target, whose folder holds the project's files.
std::string RealProjectFile(const std::string& path)
{
    const QFileInfo info(DiskPath(path));
    if (!info.isSymLink() || !info.exists())
        return path;
    const QString target = info.canonicalFilePath();
    try {
        return QStringToWin1251(target);
    } catch (const ECodePage&) {
        throw std::runtime_error("Не удалось открыть проект \"" + Shown(path) + "\": это ссылка на файл \""
                                 + target.toStdString()
                                 + "\", в пути к которому есть символы, которых нет в кодировке Windows-1251");
    }
}

} // namespace

ProjectReadResult ReadProjectFile(MainFrame& host, const std::string& linkOrPath, bool openMain)
{
    Registry& reg = host.Reg();
    // Reached through a link, the project is the linked file's: its names are relative to
    // that file's folder, and a save writes there instead of replacing the link.
    const std::string path = RealProjectFile(linkOrPath);

    // Everything that can go wrong with the file itself happens before the registry is touched.
    // Taken before the read: a write during it leaves the file unlike its stamp.
    const FileStamp stamp = StampOf(DiskPath(path));
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    try {
        doc->LoadFromFile(QFile::encodeName(DiskPath(path)).toStdString());
    } catch (const EXmlReader& e) {
        throw std::runtime_error("Не удалось открыть проект \"" + Shown(path) + "\": " + e.what());
    } catch (const EXmlDom& e) {
        throw std::runtime_error("Не удалось открыть проект \"" + Shown(path) + "\": " + e.what());
    } catch (const std::exception& e) {
        // The file's own error already names it.
        throw std::runtime_error("Не удалось открыть проект: " + ErrorMessage(e));
    }
    TXmlDElement* root = doc->DocumentElement();
    if (!root)
        throw std::runtime_error("Не удалось открыть проект \"" + Shown(path)
                                 + "\": в файле нет ни одного элемента");

    ProjectReadResult result;
    // A file cut short (a copy broken off) opens with what it holds, and says so.
    if (doc->EndedInsideElement())
        result.CutFile = DiskPath(path);
    {
        int index = reg.AddProject();
        project& p = reg.Projects[size_t(index)];
        p.Number = reg.NewProjectNumber();
        p.Title = root->GetAttribute("title", "");
        p.Author = root->GetAttribute("author", "");
        p.Created = root->GetAttribute("created", "");
        p.FileName = path;
        p.Dir = FolderOf(path);
        p.Stamp = stamp;
        reg.BuildProjectNodes(p);
        result.Number = p.Number;
    }
    const int number = result.Number;
    reg.SelectProject(number);

    std::string mainName;
    bool hasMain = false;
    // The entries first; then each is checked against the folder and a script is read
    // and scanned, ahead on a worker thread, while the registry takes them in file order.
    struct Entry {
        std::string Name;
        bool IsMain = false;
        bool Media = false;
        bool Stays = false; // by its name: no absolute path, no "..", nothing forbidden
        size_t Job = 0;
    };
    std::vector<Entry> entries;
    std::vector<ScriptReader::Job> jobs;
    const std::string dir = ProjectOf(reg, number).Dir;
    const FolderOnDisk projectFolder(DiskPath(dir));
    {
        TXmlDNodeList& children = *root->ChildNodes();
        for (int k = 0; k < children.Count(); ++k) {
            TXmlDNode* node = children.Item(k);
            // Only elements: a processing instruction may have the target "file" too.
            if (node->NodeType() != ntElement || node->NodeName() != "file")
                continue;
            const std::string flag = node->GetAttribute("flag", "");
            Entry entry;
            entry.IsMain = flag == "main";
            entry.Media = flag == "media";
            if (!entry.IsMain && flag != "module" && !entry.Media)
                continue;
            entry.Name = node->Text();
            entry.Stays = EntryStaysInFolder(entry.Name);
            if (entry.Stays) {
                entry.Job = jobs.size();
                jobs.push_back({DiskPath(dir + entry.Name), !entry.Media});
            }
            entries.push_back(std::move(entry));
        }
    }
    ScriptReader reader(std::move(jobs), &projectFolder);
    // The main file's window is made while the files are read, and opened at the main
    // file's turn, so that the rest is read meanwhile; its landmarks go into the lists
    // after everyone else's, as when it is opened once the project is in. An open that
    // fails leaves no window.
    std::unique_ptr<TForm2> mainWindow;
    const Entry* madeFor = nullptr;
    if (openMain)
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            if (e->IsMain && e->Stays) {
                madeFor = &*e;
                mainWindow = MakeEditor(host, e->Name);
                break;
            }
    TForm2* mainOpened = nullptr;
    bool mainFilled = false;
    // The scripts taken so far, to find a name that reaches one of them under another
    // spelling or through a link; checked after the folder, so a name leading out is skipped.
    ListedFiles taken;
    // An entry that gets no text is still listed, so that a save writes it back.
    auto listWithoutText = [&](project& p, const Entry& entry, const QString& why) {
        MarkNotRead(reg.AddNode(entry.IsMain ? p.MainNode : p.ModulesNode, entry.Name, imgFile), why);
    };
    auto listSame = [&](project& p, const Entry& entry, const std::string& holder) {
        listWithoutText(p, entry,
                        QStringLiteral("Тот же файл, что \"%1\": его текст открыт под тем именем, "
                                       "а под этим сохранение файл не трогает")
                            .arg(Win1251ToQString(holder)));
        result.DuplicateEntries.push_back({entry.Name, holder});
    };
    try {
        for (const Entry& entry : entries) {
            const std::string& name = entry.Name;
            const bool isMain = entry.IsMain;
            project& p = ProjectOf(reg, number);
            ScriptReader::Script script;
            QString unread; // why the file could not be read; empty: it was
            if (entry.Stays) {
                try {
                    script = reader.Take(entry.Job);
                } catch (const std::exception& e) {
                    unread = UnreadReason(DiskPath(dir + name), e);
                }
            }
            if (!entry.Stays || script.Outside) {
                result.SkippedEntries.push_back(name);
                continue;
            }
            if (entry.Media) {
                reg.AddNode(p.ContentNode, name, imgFile);
                continue;
            }
            if (const std::string* holder = taken.Holder(name, script.Id)) {
                listSame(p, entry, *holder);
                continue;
            }
            taken.Take(name, script.Id);
            if (!unread.isEmpty()) {
                listWithoutText(p, entry, QStringLiteral("Файл не прочитан: %1. Сохранение его не трогает").arg(unread));
                result.UnreadEntries.push_back({name, unread});
                continue;
            }
            // Node and text entry go in together, so an outline error cannot part them.
            reg.AddNode(isMain ? p.MainNode : p.ModulesNode, name, imgFile);
            reg.AddText(std::move(script.Lines), name, number);
            reg.Texts.back().Stamp = std::move(script.Stamp);
            ApplyOutlineSteps(host.Words(), script.Steps, nullptr, nullptr, std::string());
            if (isMain) {
                mainName = name;
                hasMain = true;
            }
            if (&entry == madeFor) {
                mainOpened = OpenTextWindow(host, name, std::move(mainWindow), mainFilled);
                if (mainOpened)
                    mainOpened->showMaximized();
            }
        }
    } catch (...) {
        delete mainOpened;
        throw;
    }

    if (openMain && hasMain) {
        if (mainOpened) {
            OutlineOpenedText(host, mainName, mainOpened, mainFilled);
        } else {
            OpenText(host, mainName);
            if (TForm2* window = FindEditor(host, mainName, reg.CurrentProject, true))
                window->showMaximized();
        }
    }
    return result;
}

QString SkippedEntriesMessage(const std::vector<std::string>& names)
{
    if (names.empty())
        return QString();
    QString text = QString::fromUtf8(
        "Эти файлы проекта не открыты: их имена указывают за пределы папки проекта.\n"
        "При сохранении они не попадут в файл проекта.\n");
    for (const std::string& name : names)
        text += QLatin1Char('\n') + Win1251ToQString(name);
    return text;
}

QString UnreadEntriesMessage(const std::vector<UnreadEntry>& entries)
{
    if (entries.empty())
        return QString();
    QString text = QString::fromUtf8(
        "Эти файлы проекта не прочитаны. Они остаются в проекте (в дереве показаны серым) и в файле проекта, "
        "а сохранение сами файлы не трогает.\n");
    for (const UnreadEntry& e : entries)
        text += QLatin1Char('\n') + Win1251ToQString(e.Name) + QStringLiteral(": ") + e.Reason;
    return text;
}

QString DuplicateEntriesMessage(const std::vector<DuplicateEntry>& entries)
{
    if (entries.empty())
        return QString();
    QString text = QString::fromUtf8(
        "Эти файлы проекта не открыты: это файлы, уже названные в проекте выше (так же или под другим именем). "
        "Их текст открыт под первым именем; в файле проекта они остаются, а сохранение под вторым именем их не трогает.\n");
    for (const DuplicateEntry& e : entries)
        text += QLatin1Char('\n') + Win1251ToQString(e.Name) + QStringLiteral(" — то же, что ")
                + Win1251ToQString(e.SameAs);
    return text;
}

QString CutProjectFileMessage(const QString& file)
{
    return QString::fromUtf8("Файл проекта \"%1\" обрывается, не дойдя до конца: открыты только файлы, "
                             "названные до места обрыва. При сохранении в файл проекта попадут только они.")
        .arg(file);
}

void ReportSkippedEntries(Dialogs& dialogs, const ProjectReadResult& result)
{
    if (!result.CutFile.isEmpty())
        dialogs.Warning(CutProjectFileMessage(result.CutFile));
    if (!result.SkippedEntries.empty())
        dialogs.Warning(SkippedEntriesMessage(result.SkippedEntries));
    if (!result.UnreadEntries.empty())
        dialogs.Warning(UnreadEntriesMessage(result.UnreadEntries));
    if (!result.DuplicateEntries.empty())
        dialogs.Warning(DuplicateEntriesMessage(result.DuplicateEntries));
}

bool WriteProjectFile(MainFrame& host, const std::string& path, bool fileChosen)
{
    Registry& reg = host.Reg();
    if (reg.FindProject(reg.CurrentProject) < 0)
        throw std::runtime_error("Нет открытого проекта");
    const int number = reg.CurrentProject;

    // The editors' texts are what is written; the one further back wins a shared caption.
    std::map<std::string, TForm2*> editors;
    for (QMdiSubWindow* window : host.WorkspaceWindows()) {
        auto* editor = qobject_cast<TForm2*>(window);
        if (editor && editor->Tag == number)
            editors[QStringToWin1251(WindowCaption(editor))] = editor;
    }

    struct Script {
        std::string Name;
        int Text = -1;
        QString Disk;
        TForm2* Editor = nullptr;
        TextLines EditorLines;
        bool Write = false;
        const TextLines& Lines(const Registry& reg) const
        {
            return Editor ? EditorLines : reg.Texts[size_t(Text)].Lines;
        }
    };
    const std::string folder = FolderOf(path);
    std::vector<ProjectFileEntry> entries;
    std::vector<Script> scripts;
    std::set<int> planned; // their texts
    std::vector<QString> kept; // files left as they are on disk at the user's word
    bool writeProjectFile = true;
    try {
        auto listGroup = [&](QTreeWidgetItem* group, const char* flag, bool script) {
            if (!group)
                return;
            for (int k = 0; k < group->childCount(); ++k) {
                const std::string name = NodeText(group->child(k));
                entries.push_back({flag, name});
                if (!script)
                    continue;
                // A node without its text (a file not read) is listed but leaves the disk alone.
                Script s;
                s.Name = name;
                s.Text = reg.IndexOfText(name, number);
                if (s.Text < 0 || !planned.insert(s.Text).second) // a name listed twice is written once
                    continue;
                if (!EntryStaysInFolder(name) || !StaysInFolderOnDisk(DiskPath(folder), DiskPath(folder + name)))
                    throw std::runtime_error("Файл \"" + Shown(name)
                                             + "\" не записан: его имя указывает за пределы папки проекта");
                s.Disk = DiskPath(folder + name);
                if (auto e = editors.find(name); e != editors.end()) {
                    s.Editor = e->second;
                    s.EditorLines = s.Editor->Lines();
                }
                scripts.push_back(std::move(s));
            }
        };
        project& p = ProjectOf(reg, number);
        listGroup(p.MainNode, "main", true);
        listGroup(p.ModulesNode, "module", true);
        listGroup(p.ContentNode, "media", false);
        const TextLines projectLines = ProjectFileLines(p, entries);

        // Every question before anything is written: Cancel leaves all as it was.
        bool stopped = false;
        auto decide = [&](const FileStamp& stamp, const QString& disk, const TextLines& lines) {
            if (stopped)
                return false;
            const QString question = OverwriteQuestion(reg, number, stamp, disk, lines);
            if (question.isEmpty())
                return true;
            switch (host.Ask().AskYesNoCancel(question)) {
            case Dialogs::Answer::Yes: return true;
            case Dialogs::Answer::No: kept.push_back(disk); break; // that file stays, the rest is written
            case Dialogs::Answer::Cancel: stopped = true; break;
            }
            return false;
        };
        for (Script& s : scripts)
            s.Write = decide(reg.Texts[size_t(s.Text)].Stamp, s.Disk, s.Lines(reg));
        // The save dialog has already asked about replacing the file chosen there.
        if (!fileChosen)
            writeProjectFile = decide(p.Stamp, DiskPath(path), projectLines);
        if (stopped)
            return false;

        for (Script& s : scripts) {
            if (!s.Write)
                continue;
            const std::string target = folder + NameFolder(s.Name);
            if (!QFileInfo(DiskPath(target)).isDir())
                EnsureFolderPath(target); // a failure here makes the write below fail
            memtext& text = reg.Texts[size_t(s.Text)];
            if (s.Editor)
                text.Lines = std::move(s.EditorLines);
            text.Stamp = WriteLines(s.Disk, text.Lines);
            NoteWrittenText(reg, number, text.Stamp, text.Lines);
            if (s.Editor)
                s.Editor->Modified = false;
        }
        if (writeProjectFile)
            ProjectOf(reg, number).Stamp = WriteLines(DiskPath(path), projectLines);
    } catch (...) {
        // What is on disk is not what is in memory: the exit sequence must still ask.
        if (int i = reg.FindProject(number); i >= 0)
            reg.Projects[size_t(i)].Modified = true;
        throw;
    }

    // Editors of no listed script: their texts taken over, as every save does.
    for (const auto& [name, editor] : editors) {
        const bool listed = std::any_of(scripts.begin(), scripts.end(),
                                        [&name = name](const Script& s) { return s.Name == name; });
        if (listed)
            continue;
        if (int i = reg.IndexOfText(name, number); i >= 0)
            reg.Texts[size_t(i)].Lines = editor->Lines();
        editor->Modified = false;
    }
    project& p = ProjectOf(reg, number);
    p.Modified = !kept.empty();
    if (writeProjectFile)
        p.FileName = path;
    if (kept.empty())
        return true;
    QStringList names;
    for (const QString& file : kept)
        names << QStringLiteral("\"%1\"").arg(file);
    host.ShowStatus(QStringLiteral("Сохранено не полностью: на диске оставлены как есть %1")
                        .arg(names.join(QStringLiteral(", "))));
    return false;
}

bool SaveProject(MainFrame& host, const std::string& fileName)
{
    if (!fileName.empty())
        return WriteProjectFile(host, fileName);
    const project* p = host.Reg().Current();
    const QString folder = p ? DiskPath(p->Dir) : QString();
    const QString chosen = host.Ask().SaveFile(QString::fromUtf8("Сохранить как"), folder,
                                               QString::fromUtf8(ProjectFileFilter), QStringLiteral("xml"));
    if (chosen.isEmpty())
        return false;
    std::string name;
    try {
        name = QStringToWin1251(chosen);
    } catch (const ECodePage& e) {
        throw std::runtime_error("Проект нельзя сохранить в файл \"" + chosen.toStdString() + "\": " + e.what());
    }
    // The dialog asked before the chosen file is replaced; a name it gave without the
    // extension is another file.
    const bool asked = HasExtension(name);
    if (!asked)
        name += ".xml";
    return WriteProjectFile(host, name, asked);
}

namespace {

// Where a disk path leads, links followed; for a path not there, where a write would
// put it: the folder it would go into, resolved, and its name.
QString Resolved(const QString& path, int hops = 0)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    if (info.isSymLink() && hops < 40)
        return Resolved(info.symLinkTarget(), hops + 1); // a link to a file not there yet
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || hops >= 40)
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir::cleanPath(Resolved(parent, hops + 1) + QLatin1Char('/') + info.fileName());
}

} // namespace

FolderOnDisk::FolderOnDisk(const QString& folder) : Root(Resolved(folder))
{
    if (!Root.endsWith(QLatin1Char('/')))
        Root += QLatin1Char('/');
}

bool FolderOnDisk::Holds(const QString& path) const
{
    return Resolved(path).startsWith(Root);
}

bool StaysInFolderOnDisk(const QString& folder, const QString& path)
{
    return FolderOnDisk(folder).Holds(path);
}

bool EnsureFolderPath(const std::string& path)
{
    std::string stripped = path;
    if (!stripped.empty() && (stripped.back() == '/' || stripped.back() == '\\'))
        stripped.pop_back();
    if (stripped.empty())
        return false;
    QString disk = DiskPath(stripped) + QLatin1Char('/');
    for (int i = 0; i < disk.size(); ++i) {
        if (disk[i] != QLatin1Char('/'))
            continue;
        const QString prefix = disk.left(i + 1);
        if (!QFileInfo(prefix).isDir() && !QDir().mkdir(prefix))
            return false;
    }
    return true;
}
