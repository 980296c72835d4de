#pragma once
// The project commands of the "Проект" menu: new, open, save, save as, close, properties.
// Each acts through the host; errors are std::runtime_error with a message that says
// what failed, and end the command where they are raised.
#include "host/Dialogs.h"
#include "project/ProjectFile.h"
#include <QString>
#include <functional>
#include <string>

class MainFrame;
class TForm3;
struct project;

// Today's date as the new-project command writes it.
using DateSource = std::function<QString()>;
// Today in the system's short date format.
QString TodayShortDate();

// The open dialog's filter, shared with adding modules and content: it keeps one last
// folder and filter choice for all three.
extern const char* const OpenDialogFilter;
// Title of the folder browser of the new-project command.
extern const char* const NewProjectFolderTitle;

// A path chosen in a dialog as model text; a path that Windows-1251 cannot hold is
// refused with a message naming it. what: the command, for the message.
std::string ChosenPath(const QString& path, const char* what);

// "Н&овый": asks for the project folder, then adds "Проект от <date>" with an empty main
// file "новый.pua" open in a maximized editor. Nothing is written to disk. False when the
// folder choice was cancelled.
bool NewProject(MainFrame& host, const DateSource& today = TodayShortDate);

// "&Открыть": asks for a project file and opens it (OpenProjectFile). False when cancelled.
bool OpenProject(MainFrame& host);
// Opens a project file as a new current project with its main file in an editor,
// reports entries left out, and says so in the status bar. Also used at start for a
// project file named on the command line.
void OpenProjectFile(MainFrame& host, const QString& path);
// ReadProjectFile with the main file opened maximized: its window is made while the
// files are read, so that the rest is read meanwhile.
ProjectReadResult ReadProjectShowingMain(MainFrame& host, const std::string& path);

// An item of "Недавние проекты": opened as a start project (made current when it is open
// already); a file no longer there is taken off the list with a notice. False then.
bool OpenRecentProject(MainFrame& host, const QString& path);

// A project file named on the command line: opened like OpenProjectFile, unless the
// restored state already holds a project from that file, which then becomes current.
void OpenStartProject(MainFrame& host, const QString& path);

// "С&охранить": writes the current project to its file, asking for one when it has none.
// True when it was written. Also the save step of the run command.
bool SaveCurrentProject(MainFrame& host);
// "С&охранить как": the same, always asking for the file.
bool SaveCurrentProjectAs(MainFrame& host);

// "Сохранить проект \"<title>\"?": what a modified project is asked before it closes, at
// "Закрыть" and at the program's end.
Dialogs::Answer AskSaveProject(MainFrame& host, const project& p);

// "Закрыть": closes the current project. The save questions of its modified editors come
// first, then, when the project is modified or an editor's Yes keeps a text of it,
// "Сохранить проект \"%s\"?": Yes saves it (a cancelled or failed save keeps it open), No
// drops its changes. Cancel at any question closes nothing: the project, its windows and
// their changes stay as they were. Then its workspace windows close, a notice says it was
// closed, its node goes, its texts are retired and the first remaining project becomes
// current. True when the project was closed.
bool CloseCurrentProject(MainFrame& host);

// "Свойства": shows the properties dialog filled from the current project.
void ShowProperties(TForm3& dialog);
