#pragma once
// The interpreter setting and the run command: the current project is saved, then its
// main file is handed to the external interpreter, started as a process of its own.
#include <QString>
#include <QStringList>
#include <string>

class Dialogs;
class MainFrame;
struct project;

// Starts programs. The real one starts a detached process; tests record the calls.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts program with exactly these arguments, through no shell; nothing waits for
    // it. Empty when it started; otherwise why it did not, for the user.
    virtual QString StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class ProcessLauncher : public Launcher {
public:
    QString StartDetached(const QString& program, const QStringList& arguments) override;
};

// Why program (a path, or a name looked for in PATH) cannot be started: not found, a
// folder, not executable. Empty when it looks startable.
QString WhyNotStartable(const QString& program);

// A program and its arguments.
struct InterpreterCommand {
    QString Program;
    QStringList Arguments;
};

// The command for the interpreter template (Windows-1251): the template is split into
// program and arguments first (double quotes group a part with blanks), then every %s
// in the parts, in order, takes the main file's path and then the empty text, and %%
// stands for one percent sign. So the path is always exactly what it is, within one
// part. Every %r takes room, the room to run from, in the same way. Raises
// std::runtime_error for a third %s or any other % conversion. An empty template gives an
// empty program.
InterpreterCommand BuildInterpreterCommand(const std::string& interpreterTemplate, const QString& mainFile,
                                           const QString& room = QString());

// The main file of a project as an absolute path on this disk: the folder of its FileName
// (nothing when it has none) followed by the first file under its "Главный" group, taken
// from the current folder when relative. Raises std::runtime_error when the group holds no file.
QString MainFilePath(const project& p);

// "Главный файл [<path>] проекта [<title>] был запушен в интерпретаторе".
QString RunStatusMessage(const QString& mainFile, const std::string& title);
// "Главный файл [<path>] проекта [<title>] не запущен в интерпретаторе: <why>".
QString RunFailedMessage(const QString& mainFile, const std::string& title, const QString& why);

// "Путь к интерпретатору": the input box shows the setting; OK takes the text as entered
// (also an empty one), Cancel keeps it. True when it was changed by OK.
bool AskInterpreterPath(Dialogs& dialogs, std::string& interpreterPath);

// "Запустить": saves the current project exactly as "С&охранить" does, then starts the
// interpreter on its main file and says so in the status bar. Does nothing with no
// current project. A bad or empty template, a project without a main file or a program
// that does not start raises an error after the save, saying why; the status bar then
// does not say that it was started. room: what a %r of the template becomes.
void RunCurrentProject(MainFrame& host, const std::string& interpreterPath, Launcher& starter,
                       const std::string& room = std::string());
