#include "commands/ProjectSave.h"

#include "editor/EditorWindow.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "project/FolderOnDisk.h"
#include "project/OverwriteCheck.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/IdeSettings.h"
#include "project/Registry.h"
#include "recovery/VersionStore.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTreeWidgetItem>
#include <map>
#include <set>
#include <stdexcept>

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
                    throw std::runtime_error("Файл \"" + Win1251ToUtf8(name)
                                             + "\" не записан: его имя указывает за пределы папки проекта");
                s.Disk = DiskPath(folder + name);
                if (auto e = editors.find(name); e != editors.end()) {
                    s.Editor = e->second;
                    s.EditorLines = s.Editor->Lines();
                }
                scripts.push_back(std::move(s));
            }
        };
        project& p = reg.OpenProject(number);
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
            KeepEarlierVersion(s.Disk, text.Lines, EarlierVersionsCap()); // never stops the save
            text.Stamp = WriteLines(s.Disk, text.Lines);
            NoteWrittenText(reg, number, text.Stamp, text.Lines);
            if (s.Editor)
                s.Editor->Modified = false;
        }
        if (writeProjectFile)
            reg.OpenProject(number).Stamp = WriteLines(DiskPath(path), projectLines);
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
    project& p = reg.OpenProject(number);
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
