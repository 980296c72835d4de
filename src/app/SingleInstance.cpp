#include "app/SingleInstance.h"

#include "app/ErrorHandler.h"
#include "app/MainWindow.h"
#include "commands/ProjectCommands.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
} // namespace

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
    if (Server)
        Server->close(); // removes the socket file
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
    QLocalSocket socket;
    socket.connectToServer(InstanceName);
    if (!socket.waitForConnected(Remaining(deadline)))
        return false;
    socket.write(project.toUtf8() + End);
    if (!socket.waitForBytesWritten(Remaining(deadline)))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(Remaining(deadline)))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Serve()
{
    // Holding the lock, this is the only one: a socket still there was left by a crash.
    QLocalServer::removeServer(InstanceName);
    Server = new QLocalServer(this);
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = Server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Receive(socket); });
            Receive(socket);
        }
    });
    if (!Server->listen(InstanceName))
        qWarning().noquote() << "Zudere IDE: later starts cannot reach this one:" << Server->errorString();
}

void SingleInstance::Receive(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > LongestMessage)
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine(LongestMessage);
    line.chop(1);
    socket->write(QByteArray(1, End));
    socket->flush();
    emit Handed(QString::fromUtf8(line));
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
