#include "ScreenSettle.h"

#include <QProcess>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Between(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Pauses between grabs: short enough that the time is close to the picture's, long
// enough that the server, which answers one client at a time, serves the program
// watched far more than the watcher.
constexpr unsigned kGrabPauseMs = 4;

// An X error is noted, not fatal: Xlib's own handler would end the benchmark program.
int XErrorsSeen = 0;
int NoteXError(Display*, XErrorEvent*)
{
    ++XErrorsSeen;
    return 0;
}

// The root window's pixels through shared memory, one copy in the server per grab; where
// the server cannot share memory with us, through the connection.
class ScreenGrabber {
public:
    explicit ScreenGrabber(const QString& display)
    {
        XSetErrorHandler(NoteXError);
        // A connection is now and then refused just after a program was ended: tried again.
        for (int attempt = 0; attempt < 20 && !Dpy; ++attempt) {
            Dpy = XOpenDisplay(display.toLocal8Bit().constData());
            if (!Dpy)
                QThread::msleep(100);
        }
        if (!Dpy)
            return;
        const int screen = DefaultScreen(Dpy);
        Width = unsigned(DisplayWidth(Dpy, screen));
        Height = unsigned(DisplayHeight(Dpy, screen));
        if (!XShmQueryExtension(Dpy))
            return;
        Image = XShmCreateImage(Dpy, DefaultVisual(Dpy, screen), unsigned(DefaultDepth(Dpy, screen)), ZPixmap, nullptr, &Shm,
                                Width, Height);
        if (!Image)
            return;
        Shm.shmid = shmget(IPC_PRIVATE, size_t(Image->bytes_per_line) * size_t(Image->height), IPC_CREAT | 0600);
        if (Shm.shmid < 0)
            return;
        Shm.shmaddr = Image->data = static_cast<char*>(shmat(Shm.shmid, nullptr, 0));
        Shm.readOnly = False;
        const int errors = XErrorsSeen;
        Attached = Shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(Dpy, &Shm);
        XSync(Dpy, False); // an attach the server refused is an error by now
        Attached = Attached && XErrorsSeen == errors;
        shmctl(Shm.shmid, IPC_RMID, nullptr); // gone once both sides detach
    }
    ~ScreenGrabber()
    {
        if (Attached)
            XShmDetach(Dpy, &Shm);
        if (Shm.shmaddr && Shm.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(Shm.shmaddr);
        if (Image) {
            Image->data = nullptr;
            XDestroyImage(Image);
        }
        if (Dpy)
            XCloseDisplay(Dpy);
    }
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    bool Ok() const { return Dpy != nullptr; }
    QString Failure; // why a grab failed

    // The screen now, into out.
    bool Grab(std::vector<char>& out)
    {
        const int errors = XErrorsSeen;
        if (Attached && XShmGetImage(Dpy, DefaultRootWindow(Dpy), Image, 0, 0, AllPlanes) && XErrorsSeen == errors) {
            Keep(Image, out);
            return true;
        }
        XImage* image = XGetImage(Dpy, DefaultRootWindow(Dpy), 0, 0, Width, Height, AllPlanes, ZPixmap);
        if (!image) {
            Failure = QStringLiteral("GetImage of %1 x %2 failed, %3 X errors").arg(Width).arg(Height).arg(XErrorsSeen);
            return false;
        }
        Keep(image, out);
        XDestroyImage(image);
        return true;
    }

    QImage Picture(const std::vector<char>& pixels) const
    {
        if (BitsPerPixel != 32)
            return QImage();
        QImage picture(reinterpret_cast<const uchar*>(pixels.data()), int(Width), int(Height), BytesPerLine,
                       QImage::Format_RGB32);
        return picture.copy();
    }

private:
    void Keep(const XImage* image, std::vector<char>& out)
    {
        BitsPerPixel = image->bits_per_pixel;
        BytesPerLine = image->bytes_per_line;
        out.assign(image->data, image->data + size_t(image->bytes_per_line) * size_t(image->height));
    }

    Display* Dpy = nullptr;
    unsigned Width = 0, Height = 0;
    XImage* Image = nullptr;
    XShmSegmentInfo Shm{};
    bool Attached = false;
    int BitsPerPixel = 0;
    int BytesPerLine = 0;
};

// Until the screen shows what it showed before the program, or stays put a while (a
// window manager may leave it otherwise), so that the next run starts from the same.
void WaitForScreenBack(ScreenGrabber& grabber, const std::vector<char>& before)
{
    std::vector<char> now, last;
    const auto start = Clock::now();
    auto lastChange = start;
    while (Between(start, Clock::now()) < 5 && grabber.Grab(now)) {
        if (now == before)
            return;
        if (now != last) {
            lastChange = Clock::now();
            last.swap(now);
        } else if (Between(lastChange, Clock::now()) > 0.5) {
            return;
        }
        QThread::msleep(kGrabPauseMs);
    }
}
} // namespace

SettledRun RunUntilSettled(const QString& display, const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment, const SettleOptions& options)
{
    SettledRun run;
    ScreenGrabber grabber(display);
    std::vector<char> before, previous, now;
    if (!grabber.Ok() || !grabber.Grab(before)) {
        run.Error = QStringLiteral("cannot grab the screen of %1: %2")
                        .arg(display, grabber.Ok() ? grabber.Failure : QStringLiteral("no connection"));
        return run;
    }
    previous = before;

    QProcess child;
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("DISPLAY"), display);
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());
    const auto spawn = Clock::now();
    child.start(program, arguments);
    auto lastChange = spawn;
    bool shown = false; // the screen differs from the one before the program
    while (true) {
        QThread::msleep(kGrabPauseMs);
        if (!grabber.Grab(now)) {
            run.Error = QStringLiteral("the screen could not be grabbed");
            break;
        }
        const auto at = Clock::now();
        if (now != previous) {
            previous.swap(now);
            lastChange = at;
            shown = previous != before;
            ++run.Changes;
        }
        if (shown && Between(lastChange, at) >= options.QuietSeconds) {
            run.Ok = true;
            run.Seconds = Between(spawn, lastChange);
            break;
        }
        if (child.waitForFinished(0) || child.state() == QProcess::NotRunning) {
            run.Error = QStringLiteral("%1 ended before its picture settled (exit code %2)").arg(program).arg(child.exitCode());
            break;
        }
        if (Between(spawn, at) > options.TimeoutSeconds) {
            run.Error = QStringLiteral("%1: the screen did not settle within %2 s").arg(program).arg(options.TimeoutSeconds);
            break;
        }
    }
    run.Picture = grabber.Picture(previous);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.Out = child.readAllStandardOutput().toStdString();
    WaitForScreenBack(grabber, before);
    return run;
}
