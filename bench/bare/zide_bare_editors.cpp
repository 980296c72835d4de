// The floor of the start-up row: a bare Qt program that does only the part of a session's
// restore no implementation can leave out, showing the session's editor windows. It makes
// a main window with a workspace and, for every file named on its command line, a
// workspace window holding a plain QsciScintilla (no lexer, no margins, no features) given
// the file's bytes as they are, shown maximized as the session's windows are; then it
// shows the main window and quits at the first turn of the event loop, as the bare
// program does. With --shown it runs on the platform the environment names (a real X
// server) and goes on until it is ended, the caret not blinking (the screen is watched
// until it settles). Prints the number of windows.
//   zide_bare_editors [--shown] FILE...
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool shown = argc >= 2 && std::strcmp(argv[1], "--shown") == 0;
    const int first = shown ? 2 : 1;
    if (!shown)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (shown)
        QApplication::setCursorFlashTime(0);
    QMainWindow window;
    window.resize(870, 640);
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    for (int i = first; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // Made inside the workspace, so adding it moves nothing; only the last one is
        // maximized, which shows the picture of a session of maximized windows at the
        // least cost (maximizing each in turn costs more, the session's start-up pays it).
        auto* sub = new QMdiSubWindow(area->viewport());
        auto* editor = new QsciScintilla;
        editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, bytes.constData());
        sub->setWidget(editor);
        sub->setWindowTitle(QFile::decodeName(argv[i]));
        area->addSubWindow(sub);
        if (i == argc - 1)
            sub->showMaximized();
        else
            sub->show();
    }
    window.show();
    QTimer::singleShot(0, &app, [argc, first, shown] {
        std::printf("%d\n", argc - first);
        std::fflush(stdout);
        if (!shown)
            std::_Exit(0); // without tearing down, as the measured start-up of the IDE ends
    });
    return app.exec();
}
