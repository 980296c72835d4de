// The reference program of the start-up and memory rows: a bare Qt program, an
// application and a main window shown on the offscreen platform, which quits as soon
// as the window is shown. Prints its peak resident memory in bytes.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
// The high-water mark of this program's own memory (getrusage's maximum would keep the
// parent's, which a started program inherits across fork and exec).
long long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kilobytes = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> kilobytes)
            return kilobytes * 1024;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(870, 640);
    window.show();
    // The first turn of the event loop is the window shown; the program then ends
    // there, without tearing down, as the measured start-up of the IDE does.
    QTimer::singleShot(0, &app, [] {
        std::printf("%lld\n", PeakResidentBytes());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
