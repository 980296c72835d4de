/*
 * Settles once which X display the run uses. A display named in the environment is taken if it
 * accepts a connection; with none named, Xvfb is tried on one number after another. Then a window
 * manager is looked for, and openbox is started only on an Xvfb of our own. An exit hook ends the
 * processes started here.
 */
#include "XServer.h"

#include "Results.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>

namespace {
constexpr int kFirstDisplay = 64; // the lower numbers are left to desktops and test runs
constexpr int kLastDisplay = 99;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Answers(const QString& display)
{
    Display* dpy = XOpenDisplay(display.toLocal8Bit().constData());
    if (!dpy)
        return false;
    XCloseDisplay(dpy);
    return true;
}

// openbox sets the check window on the root once it manages the screen.
bool WindowManagerRuns(const QString& display)
{
    Display* dpy = XOpenDisplay(display.toLocal8Bit().constData());
    if (!dpy)
        return false;
    // True asks for the atom only if it exists already; None means that no client has ever named
    // it, so no manager has set the property.
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The call also succeeds for a property that is not there, with zero items, so the count
        // has to be checked too.
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                               &data)
                == Success
            && items == 1)
            found = true;
        if (data)
            XFree(data);
    }
    XCloseDisplay(dpy);
    return found;
}

// A child that the kernel ends with the benchmark program, should that die first.
std::unique_ptr<QProcess> StartServerProcess(const QString& program, const QStringList& arguments, const QString& display)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process->setProcessEnvironment(env);
    }
    // Runs in the child before the program is loaded, and the setting survives the exec. The
    // kernel ties it to the thread that started the child, so that thread must live as long as the
    // server is needed.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

void Stop(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    // The polite signal comes first, so that Xvfb can remove its lock file and socket; only a
    // process still there after three seconds is killed.
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
    process.reset();
}

// Xvfb stays null when the display came from the environment, and StartWindowManager relies on
// that to tell whose display it is.
struct Started {
    XServer Server;
    std::unique_ptr<QProcess> Xvfb;
    std::unique_ptr<QProcess> Manager;
};

void StartXvfb(Started& s)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        s.Server.Missing = QStringLiteral("no X server: DISPLAY is not set and Xvfb is not installed");
        return;
    }
    for (int n = kFirstDisplay; n <= kLastDisplay; ++n) {
        // Either file marks the number as taken, so it is passed over without a try.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        const QString display = QStringLiteral(":%1").arg(n);
        s.Xvfb = StartServerProcess(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                    QString());
        const auto start = std::chrono::steady_clock::now();
        while (s.Xvfb && s.Xvfb->state() == QProcess::Running && !Answers(display) && Since(start) < 10) {
            QThread::msleep(20);
            // Lets QProcess notice that the child has exited, as no event loop runs here; without
            // it the state would stay Running and the full ten seconds would pass.
            s.Xvfb->waitForFinished(0);
        }
        // An answer alone could come from another server on the same number; ours must be running
        // as well.
        if (s.Xvfb && s.Xvfb->state() == QProcess::Running && Answers(display)) {
            s.Server.Display = display;
            return;
        }
        Stop(s.Xvfb); // another server took the number meanwhile
    }
    s.Server.Missing = QStringLiteral("no X server: Xvfb did not start on any of :%1 to :%2").arg(kFirstDisplay).arg(kLastDisplay);
}

void StartWindowManager(Started& s)
{
    if (WindowManagerRuns(s.Server.Display)) {
        s.Server.WindowManager = true;
        return;
    }
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty() || !s.Xvfb) // a desktop of the user's is left as it is
        return;
    s.Manager = StartServerProcess(openbox, {}, s.Server.Display);
    const auto start = std::chrono::steady_clock::now();
    while (s.Manager && !WindowManagerRuns(s.Server.Display) && Since(start) < 10)
        QThread::msleep(20);
    // Asked again because the loop also ends when the time is up or openbox could not be started;
    // the display is then used without a manager.
    s.Server.WindowManager = WindowManagerRuns(s.Server.Display);
}
} // namespace

const XServer& BenchXServer()
{
    static Started* started = nullptr;
    // A failed outcome is kept as well: later calls return the same Missing text and do not try
    // again.
    if (started)
        return started->Server;
    started = new Started;
    AtBenchExit([] {
        // The manager is a client of the server, so it goes first. The structure itself stays,
        // which keeps references to Server valid.
        Stop(started->Manager);
        Stop(started->Xvfb);
    });
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    if (!display.isEmpty()) {
        // A named display that does not answer is reported, not replaced by an Xvfb.
        if (Answers(display))
            started->Server.Display = display;
        else
            started->Server.Missing = QStringLiteral("no X server: DISPLAY=%1 does not answer").arg(display);
    } else {
        StartXvfb(*started);
    }
    if (!started->Server.Display.isEmpty())
        StartWindowManager(*started);
    return started->Server;
}
