// One IDE per user: a later start hands its project to the running one over a real local
// socket and ends; the main window opens it and comes to the front. Each test has an
// instance name of its own, in its temporary folder, so that neither a real IDE nor a
// parallel test is reached.
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "project/Registry.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Lets this thread's events run until done() holds or the time is up; false then.
bool RunUntil(const std::function<bool()>& done, int patienceMs = 20000)
{
    QDeadlineTimer patience(patienceMs);
    while (!done()) {
        if (patience.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A later start, in a thread of its own (as in a process of its own it would block on the
// answer), while this thread serves when serve is set.
SingleInstance::Outcome LaterStart(const QString& name, const QString& project, bool serve = true,
                                   int patienceMs = 10000)
{
    std::atomic<bool> done{false};
    SingleInstance::Outcome outcome = SingleInstance::Outcome::NoAnswer;
    std::thread later([&] {
        SingleInstance instance(name);
        outcome = instance.Start(project, patienceMs);
        done = true;
    });
    if (serve)
        RunUntil([&] { return done.load(); });
    later.join();
    return outcome;
}

class SingleInstanceTest : public MainWindowFixture {
protected:
    QString Name() const { return folder.filePath("inst"); }
};

TEST_F(SingleInstanceTest, TheFirstStartServesAndLaterStartsHandTheirProjectsToIt)
{
    ASSERT_TRUE(folder.isValid());
    SingleInstance first(Name());
    ASSERT_EQ(first.Start(QString()), SingleInstance::Outcome::First);
    QStringList handed;
    QObject::connect(&first, &SingleInstance::Handed, [&](const QString& p) { handed << p; });

    const QString project = QString::fromUtf8("/q/мой квест/остров.xml");
    EXPECT_EQ(LaterStart(Name(), project), SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(LaterStart(Name(), QString()), SingleInstance::Outcome::HandedOver); // no project: activate
    ASSERT_TRUE(RunUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed, (QStringList{project, QString()}));
}

TEST_F(SingleInstanceTest, WhileTheFirstLivesNoOtherStartBecomesFirstAndAfterItTheNextOneDoes)
{
    ASSERT_TRUE(folder.isValid());
    {
        SingleInstance first(Name());
        ASSERT_EQ(first.Start(QString()), SingleInstance::Outcome::First);
        // A first that does not answer (busy) keeps the others out all the same.
        EXPECT_EQ(LaterStart(Name(), QString(), false, 300), SingleInstance::Outcome::NoAnswer);
    }
    SingleInstance next(Name());
    EXPECT_EQ(next.Start(QString()), SingleInstance::Outcome::First);
}

// A crashed IDE leaves its socket file and its lock file behind; the next start serves.
TEST_F(SingleInstanceTest, ASocketAndLockFileLeftByACrashDoNotStopTheNextStart)
{
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = QFile::encodeName(Name());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd); // the socket file stays, and nobody listens on it
    PutFile(Name() + ".lock", "12345\n");

    SingleInstance first(Name());
    ASSERT_EQ(first.Start(QString()), SingleInstance::Outcome::First);
    QStringList handed;
    QObject::connect(&first, &SingleInstance::Handed, [&](const QString& p) { handed << p; });
    EXPECT_EQ(LaterStart(Name(), "/q/p.xml"), SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(RunUntil([&] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed, QStringList{"/q/p.xml"});
}

// The running main window opens a handed project as a start project and comes forward.
TEST_F(SingleInstanceTest, TheMainWindowOpensAHandedProjectOnceAndComesToTheFront)
{
    ASSERT_TRUE(folder.isValid());
    Start();
    SingleInstance first(Name());
    ASSERT_EQ(first.Start(QString()), SingleInstance::Outcome::First);
    ReceiveHandedProjects(first, *form);

    const QString dir = folder.filePath(QString::fromUtf8("квест"));
    PutFile(dir + "/main.pua", ":start\r\n");
    PutFile(dir + "/p.xml", "<project title=\"q\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n");
    form->showMinimized();
    Settle();

    ASSERT_EQ(LaterStart(Name(), dir + "/p.xml"), SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(RunUntil([&] { return form->Reg().Projects.size() == 1; }));
    EXPECT_EQ(TopTexts(form->RzTreeView1), std::vector<std::string>{"q"});
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(form->isVisible());

    // The same project again only selects it; a start without one only brings the window up.
    form->showMinimized();
    Settle();
    ASSERT_EQ(LaterStart(Name(), dir + "/p.xml"), SingleInstance::Outcome::HandedOver);
    ASSERT_EQ(LaterStart(Name(), QString()), SingleInstance::Outcome::HandedOver);
    Settle(10);
    EXPECT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);

    // While a question is open (a close asking about its projects), the project waits for it.
    {
        QDialog question(form.get());
        question.setModal(true);
        question.show();
        Settle();
        ASSERT_EQ(QApplication::activeModalWidget(), &question);
        const QString other = folder.filePath("other");
        PutFile(other + "/main.pua", ":start\r\n");
        PutFile(other + "/p.xml", "<project title=\"o\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n");
        ASSERT_EQ(LaterStart(Name(), other + "/p.xml"), SingleInstance::Outcome::HandedOver);
        Settle(10);
        EXPECT_EQ(form->Reg().Projects.size(), 1u) << "opened under the question";
    }
    ASSERT_TRUE(RunUntil([&] { return form->Reg().Projects.size() == 2; }));

    // A project that cannot be opened is reported, as at a start.
    ask.ExpectWarning();
    ASSERT_EQ(LaterStart(Name(), folder.filePath("нет/p.xml")), SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(RunUntil([&] { return ask.Pending() == 0; }));
    Settle();
    EXPECT_EQ(form->Reg().Projects.size(), 2u);

    for (project& p : form->Reg().Projects)
        p.Modified = false;
    ask.AllowNotices = true;
    Close();
}

// A project handed before the session is restored waits for it, and then comes in as well.
TEST_F(SingleInstanceTest, AProjectHandedBeforeTheSessionIsRestoredIsOpenedAfterIt)
{
    ASSERT_TRUE(folder.isValid());
    Create(); // not shown yet
    SingleInstance first(Name());
    ASSERT_EQ(first.Start(QString()), SingleInstance::Outcome::First);
    ReceiveHandedProjects(first, *form);
    PutFile(folder.filePath("q/main.pua"), ":start\r\n");
    PutFile(folder.filePath("q/p.xml"), "<project title=\"q\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n");
    ASSERT_EQ(LaterStart(Name(), folder.filePath("q/p.xml")), SingleInstance::Outcome::HandedOver);
    Settle(10);
    ASSERT_TRUE(form->FirstActivation);
    EXPECT_TRUE(form->Reg().Projects.empty());

    form->show();
    ASSERT_TRUE(RunUntil([&] { return form->Reg().Projects.size() == 1; }));
    EXPECT_FALSE(form->FirstActivation);
    for (project& p : form->Reg().Projects)
        p.Modified = false;
    Close();
}

// The real program, started several times with its own instance name: the later start
// ends at once and the first goes on; after the first is killed, of two starts at once
// exactly one stays.
TEST(SingleInstanceProcessTest, ALaterStartOfTheProgramEndsAndTheFirstGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A copy of its own: last.xml is kept beside the executable.
    const QString program = dir.filePath("bin/zide");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZIDE_BINARY), program));
    const QString name = dir.filePath("inst");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZIDE_INSTANCE", name);
    // The program keeps its settings (recent projects) and its journal in the user's
    // folders: here they are the test's own, never the real user's.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = dir.filePath(QStringLiteral("home/") + QLatin1String(variable));
        ASSERT_TRUE(QDir().mkpath(folder));
        environment.insert(QLatin1String(variable), folder);
    }
    auto start = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(dir.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        return process;
    };
    PutFile(dir.filePath("q/main.pua"), ":start\r\n");
    PutFile(dir.filePath("q/p.xml"), "<project title=\"q\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n");

    auto first = start({});
    ASSERT_TRUE(RunUntil([&] { return QFileInfo::exists(name); }, 30000)) << "the first start does not serve";
    auto later = start({"q/p.xml"});
    ASSERT_TRUE(later->waitForFinished(30000)) << "the later start went on running";
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bin/last.xml"))) << "no session was written";

    first->kill(); // a crash: the socket file stays behind
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(name));

    std::unique_ptr<QProcess> both[] = {start({}), start({})};
    ASSERT_TRUE(RunUntil([&] { return both[0]->state() == QProcess::NotRunning || both[1]->state() == QProcess::NotRunning; },
                         30000))
        << "two starts at once both stayed";
    QProcess& ended = both[0]->state() == QProcess::NotRunning ? *both[0] : *both[1];
    QProcess& stayed = &ended == both[0].get() ? *both[1] : *both[0];
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_EQ(stayed.state(), QProcess::Running);
    // The one that stayed serves.
    auto third = start({});
    ASSERT_TRUE(third->waitForFinished(30000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(stayed.state(), QProcess::Running);
    stayed.kill();
    stayed.waitForFinished(30000);
}

} // namespace
