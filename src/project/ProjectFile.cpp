#include "project/ProjectFile.h"

#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "editor/core/WordLists.h"
#include "project/FolderOnDisk.h"
#include "project/ProjectFileFormat.h"
#include "project/core/ProjectDocument.h"
#include "project/Registry.h"
#include "project/SameFile.h"
#include "project/ScriptReader.h"
#include "text/CodePage.h"
#include "text/SystemError.h"
#include "text/TextFile.h"
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <QTreeWidgetItem>
#include <exception>
#include <memory>
#include <stdexcept>

const char* const ProjectFileFilter = "ZOZEZUV Проект (*.xml)";

namespace {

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
        throw std::runtime_error("Не удалось открыть проект \"" + Win1251ToUtf8(path) + "\": это ссылка на файл \""
                                 + target.toStdString()
                                 + "\", в пути к которому есть символы, которых нет в кодировке Windows-1251");
    }
}

} // namespace

// A project file loaded, and its scripts being read on worker threads, for
// ReadProjectFile to take in: nothing of it touches the registry.
class ProjectReadAhead {
public:
    struct Entry {
        std::string Name;
        bool IsMain = false;
        bool Media = false;
        bool Stays = false; // by its name: no absolute path, no "..", nothing forbidden
        size_t Job = 0;
    };
    std::exception_ptr Error; // what loading the project file raised, raised again at its turn
    std::string Path;         // the real project file (a link's target)
    FileStamp Stamp;
    ProjectDocument Read;
    std::string Dir;
    std::vector<Entry> Entries;
    std::unique_ptr<FolderOnDisk> Folder;
    std::unique_ptr<ScriptReader> Reader;
};

std::shared_ptr<ProjectReadAhead> StartProjectRead(const std::string& linkOrPath)
{
    auto ahead = std::make_shared<ProjectReadAhead>();
    try {
        // Reached through a link, the project is the linked file's: its names are relative to
        // that file's folder, and a save writes there instead of replacing the link.
        ahead->Path = RealProjectFile(linkOrPath);
        const std::string& path = ahead->Path;
        // Everything that can go wrong with the file itself happens before the registry is touched.
        // Taken before the read: a write during it leaves the file unlike its stamp.
        ahead->Stamp = StampOf(DiskPath(path));
        TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
        try {
            doc->LoadFromFile(QFile::encodeName(DiskPath(path)).toStdString());
        } catch (const EXmlReader& e) {
            throw std::runtime_error("Не удалось открыть проект \"" + Win1251ToUtf8(path) + "\": " + e.what());
        } catch (const EXmlDom& e) {
            throw std::runtime_error("Не удалось открыть проект \"" + Win1251ToUtf8(path) + "\": " + e.what());
        } catch (const std::exception& e) {
            // The file's own error already names it.
            throw std::runtime_error("Не удалось открыть проект: " + ErrorMessage(e));
        }
        if (!ReadProjectDocument(*doc, ahead->Read))
            throw std::runtime_error("Не удалось открыть проект \"" + Win1251ToUtf8(path)
                                     + "\": в файле нет ни одного элемента");
    } catch (...) {
        ahead->Error = std::current_exception();
        return ahead;
    }
    // The entries first; then each is checked against the folder and a script is read
    // and scanned, ahead on worker threads, while the registry takes them in file order.
    ahead->Dir = FolderOf(ahead->Path);
    const std::string& dir = ahead->Dir;
    std::vector<ScriptReader::Job> jobs;
    for (ProjectFileEntry& listed : ahead->Read.Entries) {
        ProjectReadAhead::Entry entry;
        entry.IsMain = listed.Flag == "main";
        entry.Media = listed.Flag == "media";
        entry.Name = std::move(listed.Name);
        entry.Stays = EntryStaysInFolder(entry.Name);
        if (entry.Stays) {
            entry.Job = jobs.size();
            jobs.push_back({DiskPath(dir + entry.Name), !entry.Media});
        }
        ahead->Entries.push_back(std::move(entry));
    }
    ahead->Folder = std::make_unique<FolderOnDisk>(DiskPath(dir));
    ahead->Reader = std::make_unique<ScriptReader>(std::move(jobs), ahead->Folder.get());
    return ahead;
}

ProjectReadResult ReadProjectFile(MainFrame& host, const std::string& linkOrPath, MainFileShow* show)
{
    return ReadProjectFile(host, *StartProjectRead(linkOrPath), show);
}

ProjectReadResult ReadProjectFile(MainFrame& host, ProjectReadAhead& ahead, MainFileShow* show)
{
    Registry& reg = host.Reg();
    if (ahead.Error)
        std::rethrow_exception(ahead.Error);
    const std::string& path = ahead.Path;
    const ProjectDocument& read = ahead.Read;

    ProjectReadResult result;
    // A file cut short (a copy broken off) opens with what it holds, and says so.
    if (read.CutShort)
        result.CutFile = DiskPath(path);
    {
        int index = reg.AddProject();
        project& p = reg.Projects[size_t(index)];
        p.Number = reg.NewProjectNumber();
        p.Title = read.Title;
        p.Author = read.Author;
        p.Created = read.Created;
        p.FileName = path;
        p.Dir = FolderOf(path);
        p.Stamp = ahead.Stamp;
        reg.BuildProjectNodes(p);
        result.Number = p.Number;
    }
    const int number = result.Number;
    reg.SelectProject(number);

    std::string mainName;
    bool hasMain = false;
    using Entry = ProjectReadAhead::Entry;
    const std::vector<Entry>& entries = ahead.Entries;
    const std::string& dir = ahead.Dir;
    ScriptReader& reader = *ahead.Reader;
    const Entry* shownEntry = nullptr;
    if (show)
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            if (e->IsMain && e->Stays) {
                shownEntry = &*e;
                break;
            }
    if (shownEntry)
        show->Prepare(shownEntry->Name);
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
    LandmarkWordsIntake words(host.Words(), entries.size());
    try {
        for (const Entry& entry : entries) {
            const std::string& name = entry.Name;
            const bool isMain = entry.IsMain;
            project& p = reg.OpenProject(number);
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
            words.Take(script.Words);
            if (isMain) {
                mainName = name;
                hasMain = true;
            }
            if (&entry == shownEntry)
                show->TextIn(name);
        }
    } catch (...) {
        if (show)
            show->Abandon();
        throw;
    }
    if (show && hasMain)
        show->Finish(mainName);
    return result;
}

namespace {

// A notice: what it says, then one line per file as line() writes it; empty without files.
template <class Entry, class Line>
QString ListNotice(const char* header, const std::vector<Entry>& entries, Line line)
{
    if (entries.empty())
        return QString();
    QString text = QString::fromUtf8(header);
    for (const Entry& e : entries)
        text += QLatin1Char('\n') + line(e);
    return text;
}

} // namespace

QString SkippedEntriesMessage(const std::vector<std::string>& names)
{
    return ListNotice("Эти файлы проекта не открыты: их имена указывают за пределы папки проекта.\n"
                      "При сохранении они не попадут в файл проекта.\n",
                      names, [](const std::string& name) { return Win1251ToQString(name); });
}

QString UnreadEntriesMessage(const std::vector<UnreadEntry>& entries)
{
    return ListNotice("Эти файлы проекта не прочитаны. Они остаются в проекте (в дереве показаны серым) и в файле "
                      "проекта, а сохранение сами файлы не трогает.\n",
                      entries, [](const UnreadEntry& e) { return Win1251ToQString(e.Name) + QStringLiteral(": ") + e.Reason; });
}

QString DuplicateEntriesMessage(const std::vector<DuplicateEntry>& entries)
{
    return ListNotice("Эти файлы проекта не открыты: это файлы, уже названные в проекте выше (так же или под "
                      "другим именем). Их текст открыт под первым именем; в файле проекта они остаются, а "
                      "сохранение под вторым именем их не трогает.\n",
                      entries, [](const DuplicateEntry& e) {
                          return Win1251ToQString(e.Name) + QStringLiteral(" — то же, что ") + Win1251ToQString(e.SameAs);
                      });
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
