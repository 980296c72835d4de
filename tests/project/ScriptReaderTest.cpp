#include "project/ScriptReader.h"
#include "text/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
std::vector<QString> WriteScripts(const QTemporaryDir& dir, int count)
{
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("s%1.pua").arg(i));
        ReplaceFile(path, ":room" + std::to_string(i) + "\r\nfunction f" + std::to_string(i) + "()\r\n");
        paths.push_back(path);
    }
    return paths;
}
} // namespace

TEST(ScriptReader, GivesEveryFileWithItsOutlineInOrder)
{
    // More files than are read ahead, so the workers wait for the taker.
    QTemporaryDir dir;
    ScriptReader reader(WriteScripts(dir, 40));
    for (size_t i = 0; i < 40; ++i) {
        ScriptReader::Script script = reader.Take(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(script.Lines, (LineList{":room" + n, "function f" + n + "()"}));
        ASSERT_EQ(script.Steps.size(), 2u);
        EXPECT_EQ(script.Steps[0].Caption, "room" + n);
        EXPECT_EQ(script.Steps[1].Caption, "f" + n + "()");
    }
}

TEST(ScriptReader, AFileThatCannotBeReadFailsAtItsTurn)
{
    QTemporaryDir dir;
    std::vector<QString> paths = WriteScripts(dir, 3);
    paths.insert(paths.begin() + 1, dir.filePath(QStringLiteral("missing.pua")));
    ScriptReader reader(paths);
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
        ScriptReader reader(WriteScripts(dir, 30));
        EXPECT_EQ(reader.Take(0).Steps.size(), 2u);
    }
    ScriptReader none({});
    SUCCEED();
}
