/*
 * Runs a program to its end while the caller blocks, and names the companion programs by the
 * folder of the running executable, which Qt knows only once an application object exists.
 */
#include "Child.h"

#include "Timing.h"

#include <QCoreApplication>
#include <QProcess>

ChildRun RunChild(const QString& program, const QStringList& arguments)
{
    ChildRun run;
    QProcess child;
    run.Seconds = TimeOf([&] {
        child.start(program, arguments);
        // Ten minutes at most; a run that takes longer counts as failed.
        run.Ok = child.waitForFinished(600000);
    });
    run.Ok = run.Ok && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.Out = child.readAllStandardOutput().toStdString();
    return run;
}

QString BareQtProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zide_bare_qt");
}

QString BareEditorsProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zide_bare_editors");
}

QString ProbeProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zide_probe");
}
