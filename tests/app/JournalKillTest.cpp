// The recovery journal against a real kill: the IDE's main window runs in a process of
// its own (zide_journal_child), is killed with SIGKILL, and a new process takes the texts back.
#include "support/helpers/JournalChildContent.h"

#include "text/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

QString ChildProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2)
           + QStringLiteral("/zide_journal_child");
}

// A child whose output is read line by line.
class Child {
public:
    explicit Child(const QStringList& args)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        std::vector<QByteArray> bytes{QFile::encodeName(ChildProgram())};
        for (const QString& a : args)
            bytes.push_back(QFile::encodeName(a));
        Pid = ::fork();
        if (Pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv;
            for (QByteArray& b : bytes)
                argv.push_back(b.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        Out = out[0];
    }
    ~Child()
    {
        if (Pid > 0 && !Reaped) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
        if (Out >= 0)
            ::close(Out);
    }
    // The next line the child says; empty when it ended or said nothing for 60 s.
    std::string Line()
    {
        for (;;) {
            if (const size_t end = Said.find('\n'); end != std::string::npos) {
                std::string line = Said.substr(0, end);
                Said.erase(0, end + 1);
                return line;
            }
            pollfd wait{Out, POLLIN, 0};
            char buffer[256];
            ssize_t n = 0;
            if (::poll(&wait, 1, 60000) != 1 || (n = ::read(Out, buffer, sizeof buffer)) <= 0)
                return {};
            Said.append(buffer, size_t(n));
        }
    }
    // Reads lines until one starts with prefix; the rest of it, or none.
    std::optional<std::string> Until(const std::string& prefix)
    {
        for (std::string line = Line(); !line.empty(); line = Line())
            if (line.rfind(prefix, 0) == 0)
                return line.substr(prefix.size());
        return std::nullopt;
    }
    void Kill()
    {
        ::kill(Pid, SIGKILL);
        int status = 0;
        ::waitpid(Pid, &status, 0);
        Reaped = true;
        KilledBySignal = WIFSIGNALED(status);
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(Pid, &status, 0);
        Reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t Pid = -1;
    bool KilledBySignal = false;

private:
    int Out = -1;
    bool Reaped = false;
    std::string Said;
};

std::map<QString, std::string> FilesIn(const QString& folder)
{
    std::map<QString, std::string> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = ReadFileBytes(QDir(folder).filePath(name));
    return files;
}

// Two projects on disk: A with a main file and a module in a subfolder, B with a main file.
struct TwoProjects {
    QTemporaryDir Tmp;
    QString A, B, State;
    std::map<QString, std::string> Before;
    TwoProjects()
    {
        const QString root = Tmp.path();
        QDir().mkpath(root + "/a/lib");
        QDir().mkpath(root + "/b");
        A = root + "/a/a.xml";
        B = root + "/b/b.xml";
        State = root + "/state";
        WriteLines(A, {"<project title=\"A\" author=\"-\" created=\"01.02.2010\">", "<file flag=\"main\">a.pua</file>",
                       "<file flag=\"module\">lib\\m.pua</file>", "</project>"});
        WriteLines(root + "/a/a.pua", {"\xCA\xEE\xEC\xED\xE0\xF2\xE0 A", "<room>"});
        WriteLines(root + "/a/lib/m.pua", {"module"});
        WriteLines(B, {"<project title=\"B\" author=\"-\" created=\"01.02.2010\">", "<file flag=\"main\">b.pua</file>",
                       "</project>"});
        WriteLines(root + "/b/b.pua", {"b"});
        for (const QString& f : {A, B, root + "/a/a.pua", root + "/a/lib/m.pua", root + "/b/b.pua"})
            Before[f] = ReadFileBytes(f);
    }
    void ExpectProjectFilesUntouched()
    {
        for (const auto& [file, bytes] : Before)
            EXPECT_EQ(ReadFileBytes(file), bytes) << file.toStdString() << " was written";
    }
};

TEST(JournalKilled, ThreeEditorsOfTwoProjectsComeBackByteForByte)
{
    ASSERT_TRUE(QFileInfo(ChildProgram()).isExecutable()) << ChildProgram().toStdString();
    TwoProjects disk;
    const QString typed = disk.Tmp.path() + "/typed", recovered = disk.Tmp.path() + "/recovered";
    {
        Child child({disk.State, "type", typed, disk.A, disk.B});
        ASSERT_TRUE(child.Until("typed")) << "the child did not type";
        child.Kill();
        ASSERT_TRUE(child.KilledBySignal);
    }
    const auto before = FilesIn(typed);
    ASSERT_EQ(before.size(), 3u);
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(name.endsWith(".modified")) << name.toStdString();
        // Every byte value went in: the comparison below covers them all.
        std::set<unsigned char> seen(bytes.begin(), bytes.end());
        EXPECT_EQ(seen.size(), 256u) << name.toStdString();
    }
    disk.ExpectProjectFilesUntouched();

    Child again({disk.State, "recover", recovered});
    EXPECT_EQ(again.Until("offered "), "3");
    EXPECT_EQ(again.Until("restored "), "3");
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_EQ(FilesIn(recovered), before); // each text, still unsaved, byte for byte
    disk.ExpectProjectFilesUntouched();   // nothing written until the user saves

    // Taken back once: the next start has nothing to offer.
    Child third({disk.State, "recover", disk.Tmp.path() + "/third"});
    EXPECT_EQ(third.Until("offered "), "0");
    EXPECT_EQ(third.Wait(), 0);
}

TEST(JournalKilled, AKillInTheMiddleOfAJournalWriteLeavesTheWriteBefore)
{
    ASSERT_TRUE(QFileInfo(ChildProgram()).isExecutable()) << ChildProgram().toStdString();
    TwoProjects disk;
    const int rounds = 12;
    int killedMidWrite = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int handed = 0;
        {
            Child child({disk.State, "loop", disk.A});
            // A few versions on disk first, then a kill a different moment after a hand-over.
            ASSERT_TRUE(child.Until("journaled 3"));
            const auto v = child.Until("handed ");
            ASSERT_TRUE(v);
            handed = std::stoi(*v);
            std::this_thread::sleep_for(std::chrono::microseconds((round * 1777) % 9000));
            child.Kill();
        }
        const QString out = disk.Tmp.path() + "/r" + QString::number(round);
        Child again({disk.State, "recover", out});
        EXPECT_EQ(again.Until("offered "), "1");
        EXPECT_EQ(again.Wait(), 0);
        const auto files = FilesIn(out);
        ASSERT_EQ(files.size(), 1u);
        // The editor shows the text as TForm2::Lines gives it: the loop's text, its LFs as
        // line ends, every line written with CR LF.
        auto asLines = [](int version) { return JoinLinesCrLf(TextLines::Split(JournalLoopText(version), true)); };
        const std::string& text = files.begin()->second;
        const bool newest = text == asLines(handed);
        const bool before = text == asLines(handed - 1);
        EXPECT_TRUE(newest || before) << "the recovered text is neither version " << handed << " nor the one before: "
                                      << text.substr(0, 20);
        killedMidWrite += before;
        disk.ExpectProjectFilesUntouched();
    }
    // Most kills fall while the newest version is converted and written: those rounds show
    // that a cut write leaves the one before.
    EXPECT_GT(killedMidWrite, 0);
    std::printf("[ info ] %d kills, %d before the handed-over version was on disk\n", rounds, killedMidWrite);
    RecordProperty("killed_before_write_done", killedMidWrite);
}

} // namespace
