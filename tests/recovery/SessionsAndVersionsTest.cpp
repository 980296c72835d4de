#include "recovery/JournalSessions.h"
#include "recovery/VersionStore.h"

#include "text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <ctime>

namespace {

JournalEntry Entry(const std::string& name, int64_t time)
{
    JournalEntry e;
    e.ProjectFile = "/p/p.xml";
    e.Name = name;
    e.TimeMs = time;
    e.Text = "text of " + name;
    e.LineCount = 1;
    return e;
}

// A session folder as a run that died leaves it: its lock names a process that is gone.
QString DeadSession(const QString& root, const QString& name)
{
    const QString folder = root + "/" + name;
    QDir().mkpath(folder);
    ReplaceFile(folder + "/lock", "2147480000\nzide\n\n");
    return folder;
}

TEST(JournalSessions, OnlyTheWholeEntriesOfRunsThatDiedAreOffered)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    const QString dead = DeadSession(root, "1-1");
    ReplaceFile(dead + "/b.zjr", EncodeJournalEntry(Entry("b.pua", 20)));
    ReplaceFile(dead + "/a.zjr", EncodeJournalEntry(Entry("a.pua", 10)));
    const std::string whole = EncodeJournalEntry(Entry("cut.pua", 5));
    ReplaceFile(dead + "/cut.zjr", whole.substr(0, whole.size() / 2));     // a write cut short
    ReplaceFile(dead + "/foreign.zjr", "<?xml version=\"1.0\"?>");          // not ours at all
    ReplaceFile(dead + "/c.zjr.Ab12Cd", EncodeJournalEntry(Entry("c", 1))); // a temporary file
    // A running IDE's session, held by its lock, is left alone.
    JournalSession running(root);
    ASSERT_FALSE(running.Folder().isEmpty()) << running.Problem().toStdString();
    ReplaceFile(running.Folder() + "/r.zjr", EncodeJournalEntry(Entry("r.pua", 1)));
    {
        DeadSessions found(root, QString());
        ASSERT_EQ(found.Entries.size(), 2u);
        EXPECT_EQ(found.Entries[0].Entry.Name, "a.pua"); // oldest first
        EXPECT_EQ(found.Entries[1].Entry.Name, "b.pua");
        EXPECT_EQ(found.Entries[0].Session, dead);
        // While this start looks at them, another start does not offer them too.
        DeadSessions other(root, QString());
        EXPECT_TRUE(other.Entries.empty());
        for (const FoundEntry& e : found.Entries)
            DeadSessions::Discard(e);
    }
    // The unreadable entries keep their session: nothing is deleted that was not offered.
    EXPECT_TRUE(QFileInfo::exists(dead + "/cut.zjr"));
    EXPECT_FALSE(QFileInfo::exists(dead + "/a.zjr"));
    QFile::remove(dead + "/cut.zjr");
    QFile::remove(dead + "/foreign.zjr");
    { DeadSessions again(root, QString()); }
    EXPECT_TRUE(QFileInfo::exists(dead)); // empty and unlocked, as a session being made is
    const struct timeval old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(dead).constData(), old), 0);
    { DeadSessions again(root, QString()); }
    EXPECT_FALSE(QFileInfo::exists(dead)); // empty, unlocked and old: removed
    EXPECT_TRUE(QFileInfo::exists(running.Folder() + "/r.zjr"));
    running.Close();
    EXPECT_TRUE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(VersionStore, KeepsTheLastFiveOfEachFileNewestFirstAndSkipsARepeat)
{
    QTemporaryDir tmp;
    VersionStore store(tmp.path() + "/versions", 1 << 20);
    const QString a = tmp.path() + "/p/main.pua";
    const QString b = tmp.path() + "/p/lib/main.pua";
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(store.Keep(a, "version " + std::to_string(i), 1000 + i));
    ASSERT_TRUE(store.Keep(a, "version 7", 2000)); // what is kept already is not kept twice
    ASSERT_TRUE(store.Keep(b, "other file", 1500));
    const auto versions = store.Versions(a);
    ASSERT_EQ(versions.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(versions[size_t(i)].TimeMs, 1007 - i);
        EXPECT_EQ(ReadFileBytes(versions[size_t(i)].File), "version " + std::to_string(7 - i));
    }
    EXPECT_EQ(store.Versions(b).size(), 1u);
    EXPECT_TRUE(store.Versions(tmp.path() + "/p/none.pua").empty());
    // Two saves in the same millisecond both keep their version.
    ASSERT_TRUE(store.Keep(b, "same time", 1500));
    EXPECT_EQ(store.Versions(b).size(), 2u);
    // One path however spelled.
    EXPECT_EQ(store.Versions(tmp.path() + "/p/./lib/../main.pua").size(), 5u);
}

TEST(VersionStore, TheCapDropsTheOldestVersionsOfAnyFile)
{
    QTemporaryDir tmp;
    VersionStore store(tmp.path() + "/v", 100);
    ASSERT_TRUE(store.Keep(tmp.path() + "/a", std::string(40, 'a'), 1));
    ASSERT_TRUE(store.Keep(tmp.path() + "/b", std::string(40, 'b'), 2));
    ASSERT_TRUE(store.Keep(tmp.path() + "/a", std::string(40, 'c'), 3)); // 120 bytes: the oldest goes
    const auto a = store.Versions(tmp.path() + "/a");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].TimeMs, 3);
    EXPECT_EQ(store.Versions(tmp.path() + "/b").size(), 1u);
    // A file larger than the whole store is not kept, and that is no failure.
    EXPECT_TRUE(store.Keep(tmp.path() + "/big", std::string(101, 'x'), 4));
    EXPECT_TRUE(store.Versions(tmp.path() + "/big").empty());
}

TEST(VersionStore, AStoreThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir tmp;
    ReplaceFile(tmp.path() + "/file", "a file where the store's folder would be");
    VersionStore store(tmp.path() + "/file/versions", 1000);
    EXPECT_FALSE(store.Keep(tmp.path() + "/a", "text", 1));
    EXPECT_FALSE(store.Problem().isEmpty());
}

} // namespace
