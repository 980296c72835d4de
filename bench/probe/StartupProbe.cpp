// The start-up probes: a main window whose first activation restores the session.
#include "BenchApp.h"
#include "BenchHost.h"
#include "Probes.h"

#include "app/AppStyle.h"
#include "app/ErrorHandler.h"
#include "app/MainWindow.h"
#include "app/SessionReadAhead.h"
#include "app/SplashWindow.h"
#include "app/Translations.h"
#include "host/Resources.h"
#include "project/PropertiesDialog.h"

#include <QCoreApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
void PrintRestored(TForm1& form)
{
    std::printf("%d %d\n", int(form.Reg().Projects.size()), int(form.WorkspaceWindows().size()));
    std::fflush(stdout);
}
} // namespace

int RunStartupProbe(const std::string& statePath)
{
    SilentDialogs ask;
    auto* form = new TForm1(&ask, QString::fromStdString(statePath));
    form->show();
    QTimer::singleShot(0, form, [form] {
        form->FormActivate(); // does nothing when showing it activated it already
        PrintRestored(*form);
        std::_Exit(0); // as the bare program ends: at the window shown, without tearing down
    });
    return QCoreApplication::exec();
}

int RunShownStartupProbe(int argc, char** argv, const std::string& statePath)
{
    PrepareShownApplication();
    // The same start as the program's own, but for the questions (answered No, none is
    // expected) and the single instance; it runs until it is ended from outside.
    Application app(argc, argv);
    // A caret that blinks would keep the picture changing: the screen is watched until it
    // settles.
    QApplication::setCursorFlashTime(0);
    RussianTranslations russian;
    UseRussianWhereNoLocaleIsChosen();
    InstallAppStyle();
    InitResources();
    QApplication::setWindowIcon(ResourceIcon(QStringLiteral(":/images/tree4.png")));
    Form5 = new TForm5;
    Form5->show();
    Form5->repaint();
    QApplication::processEvents();
    QApplication::setApplicationName(QStringLiteral("Zudere IDE"));

    StartSessionRead(QString::fromStdString(statePath));
    SilentDialogs ask;
    TForm1 form(&ask, QString::fromStdString(statePath));
    form.Form3 = new TForm3(form, &form);
    form.show();
    QTimer::singleShot(0, &form, [&form] {
        form.FormActivate(); // does nothing when showing it activated it already
        PrintRestored(form);
    });
    return app.exec();
}
