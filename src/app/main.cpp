// Zudere IDE: the splash, the main window, the event loop.
#include "app/AllocatorTuning.h"
#include "app/AppStyle.h"
#include "app/CommandLine.h"
#include "app/ErrorHandler.h"
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/SessionReadAhead.h"
#include "host/Resources.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/Translations.h"
#include "project/PropertiesDialog.h"

#include <QFileInfo>
#include <QIcon>

int main(int argc, char** argv)
{
    TuneAllocator();
    if (const int code = AnswerInfoOptions(argc, argv, ZIDE_VERSION); code >= 0)
        return code;
    Application app(argc, argv);
    RussianTranslations russian;
    UseRussianWhereNoLocaleIsChosen();
    InstallAppStyle();
    InitResources();
    QApplication::setWindowIcon(ResourceIcon(QStringLiteral(":/images/tree4.png")));

    // A project file named on the command line, opened after the state is restored; by the
    // running IDE when there is one, and this start ends.
    const QStringList args = QApplication::arguments();
    const QString project = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();
    SingleInstance instance(DefaultInstanceName());
    switch (instance.Start(project)) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::NoAnswer:
        QtDialogs().Warning(QStringLiteral("Zudere IDE уже запущена, но не отвечает. Закройте её и запустите снова."));
        return 1;
    }

    // The splash comes first and is painted at once; the first activation removes it.
    Form5 = new TForm5;
    Form5->show();
    Form5->repaint();
    QApplication::processEvents();

    // No display name: the window system would append it to every title.
    QApplication::setApplicationName(QStringLiteral("Zudere IDE"));

    // The session's projects are read while the main window is built.
    StartSessionRead(DefaultStatePath());
    TForm1 form;
    form.StartProject = project;
    ReceiveHandedProjects(instance, form);
    // The project properties dialog: created once, hidden, reused by every "Свойства".
    form.Form3 = new TForm3(form, &form);

    form.show();
    return app.exec();
}
