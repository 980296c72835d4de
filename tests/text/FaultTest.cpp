// Writing files when the disk lets us down: a full disk, a disk out of inodes, a
// read-only disk, a folder where the file should be, a vanished folder, and a save
// process killed at any moment. The old file stays whole, the error names the file, and
// nothing half-written is left behind.
#include "text/TextFile.h"

#include "support/ErrorOf.h"
#include "support/SmallDisk.h"
#include "support/helpers/SaveLoopContent.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Every file and folder below folder, as relative paths, sorted.
std::vector<std::string> Entries(const QString& folder)
{
    std::vector<std::string> names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.push_back(QDir(folder).relativeFilePath(it.next()).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Lines of about 70 bytes, CR LF ended, adding up to about size bytes.
std::string Text(size_t size, char fill)
{
    LineList lines;
    for (size_t total = 0; total < size; total += 72)
        lines.push_back(std::to_string(lines.size()) + std::string(64, fill));
    return JoinLinesCrLf(lines);
}

TEST(SaveOnAFullDisk, TheOldFileStaysWholeAndTheErrorNamesTheFile)
{
    SmallDisk disk("size=64k");
    if (!disk.Ok())
        GTEST_SKIP() << disk.Reason();
    const QString folder = QString::fromStdString(disk.Path());
    const QString target = folder + "/main.pua";
    const std::string old = Text(20000, 'o');
    ReplaceFile(target, old);

    // Larger than the whole disk.
    std::string message = ErrorOf([&] { ReplaceFile(target, Text(100000, 'n')); });
    EXPECT_TRUE(Contains(message, target.toStdString())) << message;
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"main.pua"});

    // As large as the old file, with less than that left free: written in place it would
    // fit, beside the old one it does not, so the old one is kept.
    ASSERT_TRUE(disk.Fill(8192));
    message = ErrorOf([&] { WriteLines(target, SplitLines(Text(20000, 'n'))); });
    EXPECT_TRUE(Contains(message, target.toStdString())) << message;
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"filler", "main.pua"}));

    // A new file that does not fit leaves no file at all.
    const QString fresh = folder + "/rooms.pua";
    message = ErrorOf([&] { ReplaceFile(fresh, Text(30000, 'r')); });
    EXPECT_TRUE(Contains(message, fresh.toStdString())) << message;
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"filler", "main.pua"}));

    // A small text on a disk with no room left at all: held back in a buffer, it met the
    // full disk only when the file was closed, too late to keep the old one.
    ASSERT_TRUE(disk.Fill(0));
    for (const size_t size : {size_t(1), size_t(700), size_t(5000)}) {
        message = ErrorOf([&] { ReplaceFile(target, std::string(size, 's')); });
        EXPECT_TRUE(Contains(message, target.toStdString())) << size << ": " << message;
        EXPECT_TRUE(ReadFileBytes(target) == old) << size << " bytes: the old file is gone";
        EXPECT_EQ(Entries(folder), (std::vector<std::string>{"filler", "main.pua"}));
    }

    // Room made again: the same save goes through, nothing of the failed ones in the way.
    ASSERT_TRUE(QFile::remove(folder + "/filler"));
    const std::string now = Text(30000, 'n');
    ReplaceFile(target, now);
    EXPECT_EQ(ReadFileBytes(target), now);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"main.pua"});
}

// No inode left for the temporary file, or a disk that became read-only: nothing can be
// written, the old file is all there is.
TEST(SaveOnAFullDisk, NoInodeLeftOrAReadOnlyDiskKeepTheOldFile)
{
    for (const char* kind : {"no inode", "read-only"}) {
        SCOPED_TRACE(kind);
        SmallDisk disk(std::string(kind) == "no inode" ? "size=1m,nr_inodes=2" : "size=1m");
        if (!disk.Ok())
            GTEST_SKIP() << disk.Reason();
        const QString folder = QString::fromStdString(disk.Path());
        const QString target = folder + "/main.pua";
        const std::string old = Text(5000, 'o');
        ReplaceFile(target, old); // the root folder and this file take the two inodes
        if (std::string(kind) == "read-only" && !disk.SetReadOnly(true))
            GTEST_SKIP() << "the tmpfs cannot be made read-only";
        const std::string message = ErrorOf([&] { ReplaceFile(target, Text(6000, 'n')); });
        EXPECT_TRUE(Contains(message, target.toStdString())) << message;
        EXPECT_EQ(ReadFileBytes(target), old);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"main.pua"});
    }
}

// Targets that cannot be files: the error names the file and nothing on disk changes.
TEST(SaveToABadPlace, AFolderAVanishedFolderOrAnImpossibleNameChangeNothing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/rooms.pua/inner"));
    ReplaceFile(folder + "/rooms.pua/inner/keep.pua", "kept\r\n");
    const std::vector<std::string> before = Entries(folder);

    const QString targets[] = {
        folder + "/rooms.pua",                        // a folder of that name
        folder + "/gone/main.pua",                    // a folder that is not there (any more)
        folder + "/" + QString(300, QLatin1Char('x')) // longer than any file name may be
    };
    for (const QString& target : targets) {
        const std::string message = ErrorOf([&] { WriteLines(target, {"new", "text"}); });
        EXPECT_TRUE(Contains(message, target.toStdString())) << message;
        EXPECT_TRUE(Contains(message, "Не удалось записать файл")) << message;
        EXPECT_EQ(Entries(folder), before) << target.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(folder + "/rooms.pua/inner/keep.pua"), "kept\r\n");
    EXPECT_FALSE(QFileInfo::exists(folder + "/gone"));
}

// ---- a save process killed at any moment ----------------------------------------------

QString HelperProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2)
           + QStringLiteral("/zide_save_loop");
}

std::string ProjectFileBytes(int version)
{
    LineList lines = {"<project title=\"" + SaveLoopTitle(version) + "\" author=\"-\" created=\"01.02.2010\">"};
    for (size_t i = 0; i < SaveLoopScripts().size(); ++i)
        lines.push_back(std::string("<file flag=\"") + (i == 0 ? "main" : "module") + "\">" + SaveLoopScripts()[i]
                        + "</file>");
    lines.push_back(std::string("<file flag=\"media\">") + SaveLoopPicture() + "</file>");
    lines.push_back("</project>");
    return JoinLinesCrLf(lines);
}

// Starts the save loop on the project file and returns its process once it has opened the
// project; -1 when it did not start or never said so.
pid_t StartSaveLoop(const QString& program, const QString& projectFile, const QString& runtimeDir)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const QByteArray programBytes = QFile::encodeName(program);
    const QByteArray fileBytes = QFile::encodeName(projectFile);
    const QByteArray runtimeBytes = QFile::encodeName(runtimeDir);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeBytes.constData(), 1);
        ::execl(programBytes.constData(), programBytes.constData(), fileBytes.constData(), (char*)nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    pollfd wait{out[0], POLLIN, 0};
    while (pid > 0 && said.find("ready\n") == std::string::npos && ::poll(&wait, 1, 30000) == 1) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, size_t(n));
    }
    ::close(out[0]);
    if (pid > 0 && said.find("ready\n") == std::string::npos) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// A project saved over and over by a process of its own, killed after a different delay
// each round: afterwards every file on disk is whole, in its old or in its new version,
// the picture (never written) is untouched, and whatever else lies in the folder can be
// taken for neither a project file nor a module.
TEST(SaveKilled, EveryFileIsWholeInOneOfItsVersionsAndNoLeftoverPassesForAProjectFile)
{
    const QString program = HelperProgram();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is built with test_text";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + "/p";
    ASSERT_TRUE(QDir().mkpath(dir + "/lib"));
    std::map<std::string, std::vector<std::string>> versions; // file -> its old and its new version
    for (const std::string& name : SaveLoopScripts()) {
        const QString path = DiskPath(dir.toStdString() + "/" + name);
        const std::string disk = QDir(dir).relativeFilePath(path).toStdString();
        versions[disk] = {JoinLinesCrLf(SaveLoopLines(name, 0)), JoinLinesCrLf(SaveLoopLines(name, 1))};
        WriteLines(path, SaveLoopLines(name, 0));
    }
    versions["p.xml"] = {ProjectFileBytes(0), ProjectFileBytes(1)};
    ReplaceFile(dir + "/p.xml", ProjectFileBytes(0));
    const std::string picture("\x89PNG\r\n\x1a\n never written");
    versions[SaveLoopPicture()] = {picture};
    ReplaceFile(dir + "/" + SaveLoopPicture(), picture);

    const QString runtime = tmp.path() + "/runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const int rounds = 40;
    int roundsWithNewFiles = 0, roundsKilledMidSave = 0;
    std::vector<std::string> leftovers;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = StartSaveLoop(program, dir + "/p.xml", runtime);
        ASSERT_GT(pid, 0) << "the save loop did not start";
        // Spread over the first few saves, a different moment of a save each round.
        std::this_thread::sleep_for(std::chrono::microseconds((round * 7919) % 80000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself: " << status;

        std::set<int> seen;
        for (const auto& [name, whole] : versions) {
            const std::string bytes = ReadFileBytes(dir + "/" + QString::fromStdString(name));
            const auto it = std::find(whole.begin(), whole.end(), bytes);
            ASSERT_TRUE(it != whole.end()) << name << " is cut or mixed: " << bytes.size() << " bytes";
            if (whole.size() == 2)
                seen.insert(int(it - whole.begin()));
        }
        roundsWithNewFiles += seen.count(1) > 0;
        roundsKilledMidSave += seen.size() > 1;
        for (const std::string& entry : Entries(dir)) {
            if (versions.count(entry) || entry == "lib")
                continue;
            const QString lower = QString::fromStdString(entry).toLower();
            EXPECT_FALSE(lower.endsWith(".pua") || lower.endsWith(".xml")) << "left behind: " << entry;
            if (std::find(leftovers.begin(), leftovers.end(), entry) == leftovers.end())
                leftovers.push_back(entry);
        }
    }
    // The kills fell after saves had begun, and some in the middle of one.
    EXPECT_GT(roundsWithNewFiles, 0);
    RecordProperty("rounds", rounds);
    RecordProperty("killed_mid_save", roundsKilledMidSave);
    RecordProperty("leftovers", int(leftovers.size()));
    std::printf("[ info ] %d kills, %d in the middle of a project save, %zu temporary files left\n", rounds,
                roundsKilledMidSave, leftovers.size());
    for (const std::string& name : leftovers)
        std::printf("[ info ] left behind: %s\n", name.c_str());
}

} // namespace
