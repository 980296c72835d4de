// The reference program of the start-up and memory rows: a bare Qt program, an
// application and a main window shown on the offscreen platform, which quits as soon
// as the window is shown, or with --painted once the window has been painted. Prints
// its peak resident memory in bytes. With --shown it shows the window on the platform
// the environment names (a real X server), prints nothing and runs until it is ended.
#include "Resident.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
[[noreturn]] void ReportAndEnd()
{
    std::printf("%lld\n", PeakResidentBytes());
    std::fflush(stdout);
    std::_Exit(0); // without tearing down, as the measured start-up of the IDE ends
}

// Ends the program at the first turn of the event loop after the window's first paint:
// the paint into the backing store and its flush are done by then.
class AfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !Seen) {
            Seen = true;
            QTimer::singleShot(0, watched, [] { ReportAndEnd(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool Seen = false;
};
} // namespace

int main(int argc, char** argv)
{
    const bool shown = argc == 2 && std::strcmp(argv[1], "--shown") == 0;
    if (!shown)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool painted = argc == 2 && std::strcmp(argv[1], "--painted") == 0;
    QMainWindow window;
    window.resize(870, 640);
    if (shown) {
        window.show();
        return app.exec();
    }
    AfterFirstPaint paint;
    if (painted)
        window.installEventFilter(&paint);
    window.show();
    // The first turn of the event loop is the window shown, before the platform has
    // exposed it: without --painted the program ends there.
    if (!painted)
        QTimer::singleShot(0, &app, [] { ReportAndEnd(); });
    return app.exec();
}
