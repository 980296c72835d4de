/*
 * Checks a reader that loads a list of script files ahead of time on worker threads and hands them
 * over by index through Take. Each result holds the lines of the file and the names found in them.
 * A failure to read is thrown from the Take of that file, and leaving the reader's scope stops
 * workers that still wait. Given a folder, the reader first checks that each file really lies
 * inside it.
 */
#include "project/ProjectFile.h"
#include "project/ScriptReader.h"
#include "text/TextFile.h"
#include "project/FolderOnDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
std::vector<ScriptReader::Job> WriteScripts(const QTemporaryDir& dir, int count)
{
    std::vector<ScriptReader::Job> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("s%1.pua").arg(i));
        QFile file(path);
        const std::string text = ":room" + std::to_string(i) + "\r\nfunction f" + std::to_string(i) + "()\r\n";
        // The file object ends with each round, which closes the file and writes out its data
        // before a reader opens it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size()));
        paths.push_back({path, true});
    }
    return paths;
}
} // namespace

TEST(ScriptReader, GivesEveryFileWithItsOutlineInOrder)
{
    // More files than are read ahead (256), so the workers wait for the taker.
    QTemporaryDir dir;
    ScriptReader reader(WriteScripts(dir, 300), nullptr);
    for (size_t i = 0; i < 300; ++i) {
        ScriptReader::Script script = reader.Take(i);
        const std::string n = std::to_string(i);
        // The line ends are stripped, and the last one does not produce an empty third line.
        EXPECT_EQ(script.Lines, (LineList{":room" + n, "function f" + n + "()"}));
        EXPECT_EQ(script.Words.Items, (std::vector<std::string>{"room" + n, "f" + n}));
        // For s7.pua the names are room7 and f7, without colon or brackets, while the text to
        // insert for the function is f7().
        EXPECT_EQ(script.Words.Inserts, (std::vector<std::string>{RoomDisplayText("room" + n), "f" + n + "()"}));
        EXPECT_EQ(script.Words.Keywords, (std::vector<std::string>{"room" + n, "f" + n}));
    }
}

TEST(ScriptReader, AFileThatCannotBeReadFailsAtItsTurn)
{
    QTemporaryDir dir;
    std::vector<ScriptReader::Job> paths = WriteScripts(dir, 3);
    // The jobs are now s0, missing, s1, s2, so Take(2) below returns s1 and shows that one failure
    // does not end the reading.
    paths.insert(paths.begin() + 1, {dir.filePath(QStringLiteral("missing.pua")), true});
    ScriptReader reader(paths, nullptr);
    EXPECT_EQ(reader.Take(0).Lines.size(), 2u);
    try {
        reader.Take(1);
        FAIL() << "a missing file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.pua"), std::string::npos) << e.what();
    }
    EXPECT_EQ(reader.Take(2).Lines.size(), 2u);
}

TEST(ScriptReader, StopsWhenLeftWithFilesNotTaken)
{
    // A reader given up on early (an error in the file before) must not wait for ever.
    QTemporaryDir dir;
    {
        ScriptReader reader(WriteScripts(dir, 300), nullptr); // the workers wait for the taker
        // Leaves 299 files untaken. The end of the block destroys the reader, which must wake its
        // waiting workers or the test would hang here.
        EXPECT_EQ(reader.Take(0).Words.Items.size(), 2u);
    }
    ScriptReader none({}, nullptr);
    SUCCEED();
}

TEST(ScriptReader, ChecksEachFileAgainstTheFolderFirst)
{
    QTemporaryDir dir, elsewhere;
    const QString inside = dir.filePath(QStringLiteral("in.pua"));
    const QString outsideFile = elsewhere.filePath(QStringLiteral("out.pua"));
    const QString link = dir.filePath(QStringLiteral("link.pua"));
    ReplaceFile(inside, ":in\r\n");
    ReplaceFile(outsideFile, ":out\r\n");
    ASSERT_TRUE(QFile::link(outsideFile, link));
    // Declared before the reader, which keeps using it through a pointer while it works.
    const FolderOnDisk folder(dir.path());
    ScriptReader reader({{inside, true}, {link, true}, {inside, false}}, &folder);
    const ScriptReader::Script in = reader.Take(0);
    EXPECT_FALSE(in.Outside);
    EXPECT_EQ(in.Lines, LineList{":in"});
    // By its path the link lies in the folder, but it leads to a file elsewhere, so the check has
    // to follow the link.
    const ScriptReader::Script out = reader.Take(1);
    EXPECT_TRUE(out.Outside);
    EXPECT_TRUE(out.Lines.empty()); // never read
    const ScriptReader::Script media = reader.Take(2);
    EXPECT_FALSE(media.Outside);
    EXPECT_TRUE(media.Lines.empty()); // only checked
}
