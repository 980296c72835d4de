#include "app/Interpreter.h"

#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "commands/ProjectCommands.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidgetItem>
#include <stdexcept>

namespace {
std::runtime_error Error(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

// Fills the placeholders of one part of the template. next counts the %s used so far,
// over all parts; the arguments are the main file's path and then the empty text. Every
// %r is the room to run from.
QString FillPart(const QString& part, const QString& mainFile, const QString& room, int& next)
{
    QString result;
    result.reserve(part.size() + mainFile.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (c != QLatin1Char('%')) {
            result += c;
            continue;
        }
        const QChar kind = i + 1 < part.size() ? part.at(i + 1) : QChar();
        if (kind == QLatin1Char('%')) {
            result += QLatin1Char('%');
        } else if (kind == QLatin1Char('r') || kind == QLatin1Char('R')) {
            result += room;
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('S')) {
            if (next >= 2)
                throw Error(QStringLiteral("Путь к интерпретатору содержит больше двух подстановок %s"));
            if (next == 0)
                result += mainFile;
            ++next;
        } else {
            const QString conversion = kind.isNull() ? QStringLiteral("%") : QStringLiteral("%") + kind;
            throw Error(QStringLiteral("Путь к интерпретатору содержит недопустимую подстановку \"%1\": "
                                       "допустимы только %s, %r и %%")
                            .arg(conversion));
        }
        ++i;
    }
    return result;
}
} // namespace

QString WhyNotStartable(const QString& program)
{
    // A bare name is looked for in PATH, as the start itself does.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("программа \"%1\" не найдена").arg(program);
    if (info.isDir())
        return QStringLiteral("\"%1\" — это папка, а не программа").arg(program);
    if (!info.isExecutable())
        return QStringLiteral("у файла \"%1\" нет права на запуск").arg(program);
    return QString();
}

QString ProcessLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    QString why = WhyNotStartable(program);
    if (why.isEmpty() && !QProcess::startDetached(program, arguments))
        why = QStringLiteral("программу \"%1\" не удалось запустить").arg(program);
    return why;
}

InterpreterCommand BuildInterpreterCommand(const std::string& interpreterTemplate, const QString& mainFile,
                                           const QString& room)
{
    const QStringList parts = QProcess::splitCommand(Win1251ToQString(interpreterTemplate));
    InterpreterCommand command;
    int next = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString filled = FillPart(parts.at(i), mainFile, room, next);
        if (i == 0)
            command.Program = filled;
        else
            command.Arguments << filled;
    }
    return command;
}

QString MainFilePath(const project& p)
{
    if (!p.MainNode || p.MainNode->childCount() == 0)
        throw Error(QStringLiteral("У проекта \"%1\" нет главного файла").arg(Win1251ToQString(p.Title)));
    const std::string& fileName = p.FileName;
    const size_t slash = fileName.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    // A relative path could read as an option ("-x/main.pua") and means nothing to a program
    // started elsewhere.
    return QFileInfo(DiskPath(folder + NodeText(p.MainNode->child(0)))).absoluteFilePath();
}

QString RunStatusMessage(const QString& mainFile, const std::string& title)
{
    return QStringLiteral("Главный файл [") + mainFile + QStringLiteral("] проекта [")
           + Win1251ToQString(title) + QStringLiteral("] был запушен в интерпретаторе");
}

QString RunFailedMessage(const QString& mainFile, const std::string& title, const QString& why)
{
    return QStringLiteral("Главный файл [") + mainFile + QStringLiteral("] проекта [")
           + Win1251ToQString(title) + QStringLiteral("] не запущен в интерпретаторе: ") + why;
}

bool AskInterpreterPath(Dialogs& dialogs, std::string& interpreterPath)
{
    QString value = Win1251ToQString(interpreterPath);
    if (!dialogs.InputBox(QStringLiteral("Zudere IDE"), QStringLiteral("Введите путь к интерпретатору \"Zudere\""),
                          value))
        return false;
    // A character the state file's code page cannot hold is refused with its error.
    interpreterPath = QStringToWin1251(value);
    return true;
}

void RunCurrentProject(MainFrame& host, const std::string& interpreterPath, Launcher& starter, const std::string& room)
{
    Registry& reg = host.Reg();
    if (!reg.Current())
        return;
    // The save command itself, with its questions and its status message. What the
    // interpreter would read is not what the editors show when the save did not end.
    if (!SaveCurrentProject(host))
        return;
    const project* p = reg.Current();
    if (!p)
        return;
    const QString mainFile = MainFilePath(*p);
    const InterpreterCommand command = BuildInterpreterCommand(interpreterPath, mainFile, Win1251ToQString(room));
    const QString why = command.Program.isEmpty()
                            ? QStringLiteral("путь к интерпретатору не задан (\"Настройки\" → \"Путь к интерпретатору\")")
                            : starter.StartDetached(command.Program, command.Arguments);
    if (!why.isEmpty())
        throw Error(RunFailedMessage(mainFile, p->Title, why));
    host.ShowStatus(RunStatusMessage(mainFile, p->Title));
}
