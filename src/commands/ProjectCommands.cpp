#include "commands/ProjectCommands.h"

#include "host/Dialogs.h"
#include "editor/WorkspaceWindows.h"
#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/IdeSettings.h"
#include "commands/ProjectSave.h"
#include "project/ProjectFile.h"
#include "project/PropertiesDialog.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>
#include <stdexcept>

const char* const OpenDialogFilter = "VERIVAV Проект|*.xml|Модуль|*.pua|Другие|*.*";
const char* const NewProjectFolderTitle = "Выберите папку проекта (в нее копируется весь контент)";

namespace {

const QString OpenCaption = QStringLiteral("Открыть");

// The project's date text; a locale whose date Windows-1251 cannot hold gets the ISO date.
std::string DateText(const QString& date)
{
    if (FirstUnencodable(date) == 0)
        return QStringToWin1251(date);
    return QStringToWin1251(QDate::currentDate().toString(Qt::ISODate));
}

// The main file's window, made before the files are read and shown at its turn.
class ShowMainFile : public MainFileShow {
public:
    explicit ShowMainFile(MainFrame& host) : Host(host) {}
    void Prepare(const std::string& name) override { Made = MakeEditor(Host, name); }
    void TextIn(const std::string& name) override
    {
        Opened = OpenTextWindow(Host, name, std::move(Made), Filled);
        if (Opened)
            Opened->showMaximized();
    }
    void Finish(const std::string& name) override
    {
        if (Opened) {
            OutlineOpenedText(Host, name, Opened, Filled);
            return;
        }
        OpenText(Host, name);
        if (TForm2* window = FindEditor(Host, name, Host.Reg().CurrentProject, true))
            window->showMaximized();
    }
    void Abandon() override
    {
        // An open that fails leaves no window.
        delete Opened;
        Opened = nullptr;
    }

private:
    MainFrame& Host;
    std::unique_ptr<TForm2> Made;
    TForm2* Opened = nullptr;
    bool Filled = false;
};

} // namespace

ProjectReadResult ReadProjectShowingMain(MainFrame& host, const std::string& path)
{
    ShowMainFile show(host);
    return ReadProjectFile(host, path, &show);
}

QString TodayShortDate()
{
    // The Russian short format whatever the process locale: the date goes into the project
    // file and the default title, which Windows users read.
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

std::string ChosenPath(const QString& path, const char* what)
{
    try {
        return QStringToWin1251(path);
    } catch (const ECodePage&) {
        throw std::runtime_error(std::string(what) + ": путь \"" + path.toStdString()
                                 + "\" содержит символы, которых нет в кодировке Windows-1251. "
                                   "Выберите файл или папку с другим именем.");
    }
}

bool NewProject(MainFrame& host, const DateSource& today)
{
    // The folder browser starts at the top of the file system, the nearest thing to the
    // list of drives.
    const QString folder = host.Ask().BrowseFolder(QString::fromUtf8(NewProjectFolderTitle), QDir::rootPath());
    if (folder.isEmpty())
        return false;
    std::string dir = ChosenPath(folder, "Проект не создан");
    if (dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    const std::string date = DateText(today());

    Registry& reg = host.Reg();
    const int index = reg.AddProject();
    project& p = reg.Projects[size_t(index)];
    p.Number = reg.NewProjectNumber();
    p.Created = date;
    p.Title = Utf8ToWin1251("Проект от ") + date;
    p.Author = "-";
    p.FileName.clear();
    p.Dir = dir;
    reg.BuildProjectNodes(p);
    const std::string mainName = Utf8ToWin1251("новый.pua");
    reg.AddNode(p.MainNode, mainName, imgFile);
    const int number = p.Number;
    reg.AddText({}, mainName, number);
    reg.SelectProject(number);
    reg.RevealNode(p.RootNode);

    if (TForm2* window = FindEditor(host, mainName, number, true))
        window->showMaximized();
    host.ShowStatus(QStringLiteral("Новый проект успешно создан"));
    host.UpdateCommands();
    return true;
}

bool OpenProject(MainFrame& host)
{
    const QString chosen = host.Ask().OpenFile(OpenCaption, QString(), QString::fromUtf8(OpenDialogFilter));
    if (chosen.isEmpty())
        return false;
    OpenProjectFile(host, chosen);
    return true;
}

void OpenProjectFile(MainFrame& host, const QString& path)
{
    const std::string name = ChosenPath(path, "Проект не открыт");
    ProjectReadResult result;
    try {
        result = ReadProjectShowingMain(host, name);
    } catch (...) {
        // A project read half-way is in the tree: the commands must be there to save or close it.
        host.UpdateCommands();
        throw;
    }
    RememberRecentProject(path);
    ReportSkippedEntries(host.Ask(), result);
    host.ShowStatus(QStringLiteral("Проект [") + QFileInfo(path).fileName() + QStringLiteral("] открыт"));
    host.UpdateCommands();
}

bool OpenRecentProject(MainFrame& host, const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        ForgetRecentProject(path);
        host.Ask().Warning(QStringLiteral("Файл проекта \"%1\" не найден. Он убран из списка недавних проектов.")
                               .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    OpenStartProject(host, path);
    RememberRecentProject(path); // also when it was open already
    return true;
}

void OpenStartProject(MainFrame& host, const QString& path)
{
    // Each start would otherwise add one more copy of a project that last.xml brings back.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    Registry& reg = host.Reg();
    for (const project& p : reg.Projects) {
        if (!wanted.isEmpty() && QFileInfo(DiskPath(p.FileName)).canonicalFilePath() == wanted) {
            reg.SelectProject(p.Number);
            host.UpdateCommands();
            return;
        }
    }
    OpenProjectFile(host, path);
}

namespace {
// A saved project is one of the recent ones, under the file it now has.
void SavedStatus(MainFrame& host)
{
    if (const project* p = host.Reg().Current())
        RememberRecentProject(DiskPath(p->FileName));
    host.ShowStatus(QStringLiteral("Сохранено"));
}
} // namespace

bool SaveCurrentProject(MainFrame& host)
{
    const project* p = host.Reg().Current();
    if (!p)
        return false;
    const bool written = SaveProject(host, p->FileName);
    if (written)
        SavedStatus(host);
    host.UpdateCommands();
    return written;
}

bool SaveCurrentProjectAs(MainFrame& host)
{
    if (!host.Reg().Current())
        return false;
    const bool written = SaveProject(host, std::string());
    if (written)
        SavedStatus(host);
    host.UpdateCommands();
    return written;
}

Dialogs::Answer AskSaveProject(MainFrame& host, const project& p)
{
    return host.Ask().AskYesNoCancel(QStringLiteral("Сохранить проект \"%1\"?").arg(Win1251ToQString(p.Title)));
}

bool CloseCurrentProject(MainFrame& host)
{
    Registry& reg = host.Reg();
    if (!reg.Current())
        return false;
    const int number = reg.CurrentProject;
    auto record = [&reg, number]() -> project& { return reg.OpenProject(number); };

    // Every question before anything closes: Cancel at any of them leaves the project,
    // its windows and their changes as they were. An editor's Yes is a change of the
    // project to ask about too. Yes saves through the save command; a cancelled or failed
    // save keeps the project open.
    EditorCloseAnswers answers;
    if (!answers.Ask(host, ProjectWindows(host, number)))
        return false;
    if (record().Modified || answers.KeepsTextOf(number)) {
        switch (AskSaveProject(host, record())) {
        case Dialogs::Answer::Yes:
            answers.BeforeSave(number);
            if (!SaveCurrentProject(host))
                return false;
            break;
        case Dialogs::Answer::No:
            break;
        case Dialogs::Answer::Cancel:
            return false;
        }
    }
    answers.Settle();
    CloseWindows(ProjectWindows(host, number));

    project& p = record();
    host.Ask().Information(QStringLiteral("Проект \"%1\" был закрыт.").arg(Win1251ToQString(p.Title)));
    delete p.RootNode; // the groups and file nodes go with it
    p.RootNode = p.MainNode = p.ModulesNode = p.ContentNode = nullptr;
    for (size_t i = 0; i < reg.Texts.size(); ++i)
        if (reg.Texts[i].ProjectNumber == number)
            reg.RetireText(int(i));
    reg.RemoveProject(number);
    reg.CurrentProject = 0;
    if (reg.Projects.empty())
        host.UpdateCommands();
    else
        reg.SelectProject(reg.Projects.front().Number);
    return true;
}

void ShowProperties(TForm3& dialog)
{
    dialog.ShowFor();
}
