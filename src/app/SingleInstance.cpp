#include "app/SingleInstance.h"

#include "app/ErrorHandler.h"
#include "app/MainWindow.h"
#include "commands/ProjectCommands.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A message is one line: the project's path in UTF-8, then '\n'; the answer is one '\n'.
constexpr char End = '\n';
// No path is longer; a client that sends more is not one of ours.
constexpr qsizetype LongestMessage = 64 * 1024;

int Remaining(const QDeadlineTimer& deadline)
{
    return int(qMax<qint64>(deadline.remainingTime(), 0));
}

// The socket's address: the instance's name is its path. False when the path is too long.
bool AddressOf(const QString& name, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(name);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until the socket is ready for events; false when the time is up or it failed.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, Remaining(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : Fd(fd) {}
    ~Descriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd;
};
} // namespace

// A later start connected to this one: what it has sent so far.
struct SingleInstance::Client {
    int Fd = -1;
    QSocketNotifier* Readable = nullptr;
    QByteArray Received;
};

QString DefaultInstanceName()
{
    const QByteArray given = qgetenv("ZIDE_INSTANCE");
    if (!given.isEmpty())
        return QFile::decodeName(given);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("zudere-ide"));
    // The temporary folder is shared: the user id keeps the name the user's own.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zudere-ide-%1").arg(::getuid()));
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), InstanceName(name) {}

SingleInstance::~SingleInstance()
{
    while (!Clients.empty())
        Drop(Clients.back().get());
    if (ListenFd >= 0) {
        delete Listening;
        ::close(ListenFd);
        ::unlink(QFile::encodeName(InstanceName).constData()); // later starts find no socket
    }
    if (LockFd >= 0)
        ::close(LockFd); // and with it the lock
}

SingleInstance::Outcome SingleInstance::Start(const QString& project, int patienceMs)
{
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        if (TryLock()) {
            Serve();
            return Outcome::First;
        }
        // The holder may still be starting and not listen yet: try again until it does.
        if (HandOver(project, Remaining(deadline)))
            return Outcome::HandedOver;
        if (deadline.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(50);
    }
}

bool SingleInstance::TryLock()
{
    if (LockFd < 0) {
        const QByteArray path = QFile::encodeName(InstanceName + QStringLiteral(".lock"));
        do
            LockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (LockFd < 0 && errno == EINTR);
        if (LockFd < 0) {
            qWarning().noquote() << "Zudere IDE: no lock file" << QFile::decodeName(path);
            return true; // no lock can be had anywhere: run alone rather than not at all
        }
    }
    int locked;
    do
        locked = ::flock(LockFd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

bool SingleInstance::HandOver(const QString& project, int patienceMs)
{
    const QDeadlineTimer deadline(patienceMs);
    sockaddr_un address;
    if (!AddressOf(InstanceName, address))
        return false;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.Fd < 0)
        return false;
    // A listener whose queue is full refuses for now: the caller tries again.
    if (::connect(socket.Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    const QByteArray message = project.toUtf8() + End;
    for (qsizetype sent = 0; sent < message.size();) {
        if (!WaitFor(socket.Fd, POLLOUT, deadline))
            return false;
        const ssize_t n = ::send(socket.Fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        sent += std::max<ssize_t>(n, 0);
    }
    for (;;) {
        if (!WaitFor(socket.Fd, POLLIN, deadline))
            return false;
        char answer = 0;
        const ssize_t n = ::recv(socket.Fd, &answer, 1, 0);
        if (n == 1 && answer == End)
            return true;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return false;
    }
}

void SingleInstance::Serve()
{
    const QByteArray path = QFile::encodeName(InstanceName);
    sockaddr_un address;
    if (!AddressOf(InstanceName, address)) {
        qWarning().noquote() << "Zudere IDE: later starts cannot reach this one: the socket's path is too long:"
                             << InstanceName;
        return;
    }
    // Holding the lock, this is the only one: a socket still there was left by a crash.
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Made with no access for others, and then given to the user alone.
    const mode_t mask = ::umask(0077);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 16) != 0) {
        qWarning().noquote() << "Zudere IDE: later starts cannot reach this one:" << std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    ListenFd = fd;
    Listening = new QSocketNotifier(ListenFd, QSocketNotifier::Read, this);
    connect(Listening, &QSocketNotifier::activated, this, [this] { Accept(); });
}

void SingleInstance::Accept()
{
    for (;;) {
        const int fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting (EAGAIN), or none can be taken now
        }
        auto client = std::make_unique<Client>();
        client->Fd = fd;
        client->Readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Client* held = client.get();
        connect(client->Readable, &QSocketNotifier::activated, this, [this, held] {
            if (!Receive(*held))
                Drop(held);
        });
        Clients.push_back(std::move(client));
        if (!Receive(*held))
            Drop(held);
    }
}

bool SingleInstance::Receive(Client& client)
{
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(client.Fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            client.Received.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const bool open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        for (qsizetype end; (end = client.Received.indexOf(End)) >= 0;) {
            const QByteArray line = client.Received.left(end);
            client.Received.remove(0, end + 1);
            ::send(client.Fd, &End, 1, MSG_NOSIGNAL);
            emit Handed(QString::fromUtf8(line));
        }
        return open && client.Received.size() <= LongestMessage;
    }
}

void SingleInstance::Drop(Client* client)
{
    const auto held = std::find_if(Clients.begin(), Clients.end(),
                                   [client](const std::unique_ptr<Client>& c) { return c.get() == client; });
    if (held == Clients.end())
        return;
    delete client->Readable;
    ::close(client->Fd);
    Clients.erase(held);
}

void ReceiveHandedProjects(SingleInstance& instance, TForm1& form)
{
    // Queued: the open may ask questions, and must not run inside the socket's own signal.
    QObject::connect(&instance, &SingleInstance::Handed, &form,
                     [&form](const QString& project) { OpenHandedProject(form, project); }, Qt::QueuedConnection);
}

void OpenHandedProject(TForm1& form, const QString& project)
{
    // Before the session is restored the project would be opened under it, and under a
    // question (a close asking about its projects) into the middle of what asks: wait.
    if (form.FirstActivation || QApplication::activeModalWidget()) {
        QTimer::singleShot(100, &form, [&form, project] { OpenHandedProject(form, project); });
        return;
    }
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.show();
    form.raise();
    form.activateWindow();
    if (!project.isEmpty())
        Guarded([&form, &project] { OpenStartProject(form, project); });
}
