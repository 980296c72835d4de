// The start-up probe: a main window whose first activation restores the session.
#include "BenchHost.h"
#include "Probes.h"

#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int RunStartupProbe(const std::string& statePath)
{
    SilentDialogs ask;
    auto* form = new TForm1(&ask, QString::fromStdString(statePath));
    form->show();
    QTimer::singleShot(0, form, [form] {
        form->FormActivate(); // does nothing when showing it activated it already
        std::printf("%d %d\n", int(form->Reg().Projects.size()), int(form->WorkspaceWindows().size()));
        std::fflush(stdout);
        std::_Exit(0); // as the bare program ends: at the window shown, without tearing down
    });
    return QCoreApplication::exec();
}
