#include "app/Interpreter.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QProcess>
#include <QTreeWidgetItem>
#include <stdexcept>

namespace {
std::runtime_error Error(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

// Fills the placeholders of one part of the template. next counts the %s used so far,
// over all parts; the arguments are the main file's path and then the empty text.
QString FillPart(const QString& part, const QString& mainFile, int& next)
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
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('S')) {
            if (next >= 2)
                throw Error(QStringLiteral("Путь к интерпретатору содержит больше двух подстановок %s"));
            if (next == 0)
                result += mainFile;
            ++next;
        } else {
            const QString conversion = kind.isNull() ? QStringLiteral("%") : QStringLiteral("%") + kind;
            throw Error(QStringLiteral("Путь к интерпретатору содержит недопустимую подстановку \"%1\": "
                                       "допустимы только %s и %%")
                            .arg(conversion));
        }
        ++i;
    }
    return result;
}
} // namespace

bool ProcessLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

InterpreterCommand BuildInterpreterCommand(const std::string& interpreterTemplate, const QString& mainFile)
{
    const QStringList parts = QProcess::splitCommand(Win1251ToQString(interpreterTemplate));
    InterpreterCommand command;
    int next = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString filled = FillPart(parts.at(i), mainFile, next);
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
    return DiskPath(folder + NodeText(p.MainNode->child(0)));
}

QString RunStatusMessage(const QString& mainFile, const std::string& title)
{
    return QStringLiteral("Главный файл [") + mainFile + QStringLiteral("] проекта [")
           + Win1251ToQString(title) + QStringLiteral("] был запушен в интерпретаторе");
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

void RunCurrentProject(TForm1& form)
{
    Registry& reg = form.Reg();
    if (!reg.Current())
        return;
    // The save command itself, with its questions and its status message.
    form.N3Click();
    const project* p = reg.Current();
    if (!p)
        return;
    const QString mainFile = MainFilePath(*p);
    const InterpreterCommand command = BuildInterpreterCommand(form.InterpreterPath, mainFile);
    // Whether it starts is not looked at: an empty setting or a wrong path starts nothing.
    if (!command.Program.isEmpty())
        form.ProcessStarter().StartDetached(command.Program, command.Arguments);
    form.ShowStatus(RunStatusMessage(mainFile, p->Title));
}
