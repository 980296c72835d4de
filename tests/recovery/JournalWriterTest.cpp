/*
 * Gives a JournalWriter jobs on a temporary folder and reads its files back with
 * DecodeJournalEntry. Writes and removals are handed over and may be carried out later, so the
 * tests call Flush before they look at the folder or at Done. EditorJob builds a job from an
 * editor's UTF-8 text; the registry test fills in lines and a disk path instead.
 */
#include "recovery/JournalWriter.h"

#include "text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// A missing file and one that does not decode both give nullopt, so a test that must know the file
// is gone asks QFile::exists itself.
std::optional<JournalEntry> ReadEntry(const QString& folder, const std::string& file)
{
    const QString path = QDir(folder).filePath(QString::fromStdString(file));
    if (!QFile::exists(path))
        return std::nullopt;
    return DecodeJournalEntry(ReadFileBytes(path));
}

JournalWriter::Job EditorJob(const std::string& name, const std::string& utf8)
{
    JournalWriter::Job job;
    job.Entry.Name = name;
    job.Entry.Text = utf8;
    // Marks the text as UTF-8 to be converted. LineCount is not filled in here: the conversion
    // test finds it set to 2 after the write.
    job.Utf8 = true;
    return job;
}

TEST(JournalWriter, ConvertsTheEditorsTextAndRemovesAnEntry)
{
    QTemporaryDir tmp;
    std::vector<std::string> troubles;
    JournalWriter writer(tmp.path() + "/session", [&](const std::string& why) { troubles.push_back(why); });
    writer.Write("a.zjr", EditorJob("main.pua", "\xD0\x9F\xD1\x80\xD0\xB8\r\n\xC2\x98")); // "При", U+0098
    writer.Flush();
    auto entry = ReadEntry(writer.Folder(), "a.zjr");
    ASSERT_TRUE(entry);
    // Each Cyrillic letter shrinks from two bytes to one, D0 9F becoming CF, and C2 98 becomes the
    // single byte 98; the line end stays CR LF.
    EXPECT_EQ(entry->Text, "\xCF\xF0\xE8\r\n\x98");
    EXPECT_EQ(entry->LineCount, 2u);
    writer.Remove("a.zjr");
    writer.Flush();
    EXPECT_FALSE(QFile::exists(writer.Folder() + "/a.zjr"));
    EXPECT_TRUE(troubles.empty());
    // The write and the removal each count as one.
    EXPECT_EQ(writer.Done(), 2u);
}

TEST(JournalWriter, ARegistryTextThatIsWhatItsFileHoldsHasNoEntry)
{
    QTemporaryDir tmp;
    const QString disk = tmp.path() + "/m.pua";
    WriteLines(disk, {"one", "two"});
    JournalWriter writer(tmp.path() + "/s", {});
    auto job = [&](TextLines lines) {
        JournalWriter::Job j;
        j.Entry.Name = "m.pua";
        j.UseLines = true;
        j.FromLines = std::move(lines);
        // Names the file that the lines are compared with. When they are equal, an entry written
        // earlier is removed, not just left as it was.
        j.UnlessOnDisk = disk;
        return j;
    };
    writer.Write("m.zjr", job({"one", "changed", ""}));
    writer.Flush();
    auto entry = ReadEntry(writer.Folder(), "m.zjr");
    ASSERT_TRUE(entry);
    EXPECT_EQ(JournalEntryLines(*entry).ToList(), (std::vector<std::string>{"one", "changed", ""}));
    writer.Write("m.zjr", job({"one", "two"})); // as saved: nothing left to recover
    writer.Flush();
    EXPECT_FALSE(QFile::exists(writer.Folder() + "/m.zjr"));
}

TEST(JournalWriter, ATextHandedOverAgainReplacesTheOneWaiting)
{
    QTemporaryDir tmp;
    JournalWriter writer(tmp.path(), {});
    // Many versions in a row: the file ends with the last, and fewer writes than versions
    // may have been needed, never more.
    for (int i = 0; i < 200; ++i)
        writer.Write("x.zjr", EditorJob("x", std::string(10000, 'a') + std::to_string(i)));
    writer.Flush();
    EXPECT_LE(writer.Done(), 200u);
    auto entry = ReadEntry(tmp.path(), "x.zjr");
    ASSERT_TRUE(entry);
    // The versions differ only in the number at the end, so 199 shows that the last one handed
    // over is the one in the file.
    EXPECT_EQ(entry->Text, std::string(10000, 'a') + "199");
}

TEST(JournalWriter, AFolderThatCannotBeWrittenIsReportedAndNothingThrows)
{
    QTemporaryDir tmp;
    // A plain file stands where a parent folder is needed, so making the session folder fails
    // whatever rights the user has.
    ReplaceFile(tmp.path() + "/file", "a file where the journal's folder would be");
    // Declared before the writer, as is troubles, because its callback holds both by reference and
    // they have to outlive it.
    std::mutex lock;
    std::vector<std::string> troubles;
    {
        JournalWriter writer(tmp.path() + "/file/session", [&](const std::string& why) {
            std::lock_guard<std::mutex> g(lock);
            troubles.push_back(why);
        });
        writer.Write("a.zjr", EditorJob("a", "text"));
        writer.Flush();
    }
    ASSERT_EQ(troubles.size(), 1u);
    EXPECT_NE(troubles[0].find("Не удалось"), std::string::npos) << troubles[0];
}

} // namespace
