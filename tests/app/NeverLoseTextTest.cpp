// Unsaved texts kept against a crash, offered back at the next start, earlier versions of
// saved files, and trouble with the state folder that never reaches the project.
#include "app/EarlierVersionsCommand.h"
#include "app/MainWindow.h"
#include "app/RecoveryJournal.h"
#include "app/RecoveryOffer.h"
#include "commands/ProjectCommands.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "recovery/JournalSessions.h"
#include "recovery/StateFolder.h"
#include "recovery/VersionStore.h"
#include "support/SmallDisk.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QAction>
#include <algorithm>
#include <cstdio>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Each test drives a real main window through scripted dialog answers, then checks files on disk
// and the texts in the editors. SetUp gives every test its own copy of the example project and a
// state folder beside it, so a snapshot of the project folder shows whether recovery work touched
// it. Answers are queued on ask before the action that raises the question. Whatever a start
// should find, such as a dead journal or a different state folder, has to be in place before
// Start. Entries makes the journal take and write its copies at once, so tests need not wait for
// its timer.
class NeverLoseText : public MainWindowFixture {
protected:
    // Before is initialised when the fixture is constructed, ahead of SetUp, so it holds the state
    // folder that was in force before the test. TearDown puts that one back.
    QString Project, State, Before = StateFolder();
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from the base; the macro makes this
        // SetUp return too instead of going on to copy files.
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("t"));
        Project = folder.filePath("t/treasure.xml");
        State = folder.filePath("state");
        SetStateFolder(State);
    }
    void TearDown() override
    {
        ask.ClearScript();
        MainWindowFixture::TearDown();
        // Restored last, so the base tears the window down while the state folder still belongs to
        // the test.
        SetStateFolder(Before);
    }
    // Dereferences the current project, so a project must be open first.
    const project& P() { return *form->Reg().Current(); }
    // Opens the file by name, then looks the editor up by that name and the current project's
    // number. It therefore needs an open project.
    TForm2* Editor(const char* name)
    {
        OpenText(*form, name);
        return FindEditor(*form, name, P().Number, false);
    }
    // Sends one key press per character straight to the editor widget. sendEvent is synchronous,
    // so the text is in the editor when this returns, with no focus or event loop needed.
    static void Type(TForm2* editor, const QString& text)
    {
        // Going by code points keeps a surrogate pair together in one key press.
        for (char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
            QApplication::sendEvent(editor->SynEdit1, &press);
        }
    }
    // The entries this run's journal holds: name -> text.
    std::map<std::string, std::string> Entries()
    {
        // Pass takes even text typed a moment ago, without waiting for a pause. Flush has to
        // follow it so that the files are on disk before the folder is listed.
        form->Journal->Pass();
        form->Journal->Flush();
        std::map<std::string, std::string> entries;
        const QDir dir(form->Journal->SessionFolder());
        for (const QString& f : dir.entryList({"*.zjr"}, QDir::Files))
            if (auto e = DecodeJournalEntry(FileBytes(dir.filePath(f))))
                entries[e->Name] = e->Text;
        return entries;
    }
};

TEST_F(NeverLoseText, TheJournalHoldsWhatIsUnsavedAndNothingElse)
{
    ask.AllowNotices = true;
    Start();
    OpenProjectFile(*form, Project);
    // Taken after opening, so only what typing and journalling do can make a difference.
    const auto before = FileSnapshot(folder.filePath("t"));
    EXPECT_TRUE(Entries().empty());

    TForm2* main = Editor("main.pua");
    TForm2* rooms = Editor("rooms.pua");
    Type(main, QStringLiteral("Пещера "));
    Type(rooms, QStringLiteral("Зал "));
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    // An entry's lines are worked out from its text and line count together, so both are filled in
    // before comparing with the editor.
    JournalEntry taken;
    taken.Text = entries["main.pua"];
    taken.LineCount = JournalLineCount(taken.Text, false);
    EXPECT_EQ(JournalEntryLines(taken).ToList(), main->Lines().ToList());
    // The entry is in Windows-1251, one byte per character: the six letters and the space make
    // exactly 7 bytes. The caret of a fresh editor is at the start, so the typed text comes first.
    EXPECT_EQ(entries["main.pua"].substr(0, 7), W1251("Пещера "));
    EXPECT_EQ(FileSnapshot(folder.filePath("t")), before) << "the journal lives apart from the project";

    // Later changes replace the entry.
    Type(main, QStringLiteral("ё"));
    // The caret stayed behind the first seven characters, so the new letter becomes byte 8.
    EXPECT_EQ(Entries()["main.pua"].substr(0, 8), W1251("Пещера ё"));

    // Closed with Yes: the text lives on in the project, unsaved, and so does its entry.
    ask.Yes();
    rooms->close();
    Settle();
    entries = Entries();
    ASSERT_EQ(entries.count("rooms.pua"), 1u);
    EXPECT_EQ(entries["rooms.pua"].substr(0, 4), W1251("Зал "));

    // Saved: nothing left to recover.
    ASSERT_TRUE(SaveCurrentProject(*form));
    EXPECT_TRUE(Entries().empty());

    // No to the save question drops the change and its entry.
    Type(main, QStringLiteral("x"));
    // Shows that there is an entry for the No below to drop.
    EXPECT_EQ(Entries().size(), 1u);
    ask.No();
    main->close();
    Settle();
    EXPECT_TRUE(Entries().empty());

    // A clean end leaves no journal.
    Type(Editor("main.pua"), QStringLiteral("y"));
    EXPECT_EQ(Entries().size(), 1u);
    const QString session = form->Journal->SessionFolder();
    form->Journal->Close();
    EXPECT_FALSE(QFileInfo::exists(session));
}

// Typing is never interrupted by a copy of the text: a burst of keys is taken at its pause,
// handed to the writer by the time the pause and one look have passed.
TEST_F(NeverLoseText, AChangeIsTakenAtThePauseAfterTheLastKey)
{
    ask.AllowNotices = true;
    Start();
    OpenProjectFile(*form, Project);
    TForm2* main = Editor("main.pua");
    form->Journal->Pass(); // the editor is known, nothing is unsaved
    QElapsedTimer burst, sinceKey;
    burst.start();
    int keys = 0;
    qint64 longestGap = 0; // a machine too busy to type on time makes pauses of its own
    // The burst outlasts the pause by two looks, so a journal that counted from the first key
    // instead of the last would have taken a copy by its end. Keys come about 100 ms apart, which
    // has to stay below PauseMs.
    while (burst.elapsed() < RecoveryJournal::PauseMs + 2 * RecoveryJournal::IntervalMs) {
        // Not valid until the first key has been sent, so the first round measures no gap.
        if (sinceKey.isValid())
            longestGap = std::max(longestGap, sinceKey.elapsed());
        Type(main, QStringLiteral("к"));
        sinceKey.start();
        ++keys;
        QTest::qWait(100);
    }
    // Without this, a copy still waiting for the writer might not be counted in Done.
    form->Journal->Flush();
    // The expectation holds only if no gap reached the pause; after a longer one a copy is
    // legitimate, and the test just reports it.
    if (longestGap < RecoveryJournal::PauseMs)
        EXPECT_EQ(form->Journal->Done(), 0u) << "a copy fell into the burst of typing";
    else
        std::printf("[ info ] a gap of %lld ms between two keys: the burst had a pause\n", (long long)longestGap);
    // Pass is not called here: the journal's own timer must take the text. The wait covers the
    // pause, one look and 100 ms to spare.
    QTest::qWait(RecoveryJournal::PauseMs + RecoveryJournal::IntervalMs + 100);
    form->Journal->Flush();
    const QDir dir(form->Journal->SessionFolder());
    const QStringList files = dir.entryList({"*.zjr"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const auto entry = DecodeJournalEntry(FileBytes(dir.filePath(files[0])));
    ASSERT_TRUE(entry);
    // The typed letter is the single byte EA in Windows-1251, so the entry must begin with as many
    // of them as there were keys.
    EXPECT_EQ(entry->Text.substr(0, size_t(keys)), std::string(size_t(keys), '\xEA')); // every key, the last too
}

// A journal as a run that died leaves it.
void DeadSessionWith(const QString& state, const std::vector<JournalEntry>& entries)
{
    const QString folder = JournalRoot() + "/1-1-1";
    QDir().mkpath(folder);
    ReplaceFile(folder + "/lock", "2147480000\nzide\n\n");
    for (const JournalEntry& e : entries)
        ReplaceFile(folder + "/" + QString::fromStdString(JournalEntryFileName(e.ProjectFile, e.Name)),
                    EncodeJournalEntry(e));
    Q_UNUSED(state);
}

TEST_F(NeverLoseText, AStartAfterACrashOffersTheTextsBackUnsaved)
{
    // All 256 byte values, including zero and lone CR and LF, to show that a text survives the
    // journal and the editor byte for byte.
    const std::string every = [] {
        std::string s;
        for (int b = 0; b < 256; ++b)
            s += char(b);
        return s;
    }();
    JournalEntry rooms{ModelPath(Project), W1251("Остров"), "rooms.pua", 1766650000000, 0, "room\r\n" + every};
    rooms.LineCount = JournalLineCount(rooms.Text, false);
    // Nothing creates this project file, so the text has no project to return to.
    JournalEntry lost{ModelPath(folder.filePath("gone/gone.xml")), "Gone", "lost.pua", 1766650001000, 1, "lost text"};
    DeadSessionWith(State, {rooms, lost});
    const auto before = FileSnapshot(folder.filePath("t"));
    const QString elsewhere = folder.filePath("saved-elsewhere.pua");
    ask.AllowNotices = true;
    // Picks both offered texts; the next answer is for the second one, which needs a place to be
    // saved. Both are queued now because Start itself asks.
    ask.Choose({0, 1});
    ask.ChooseSaveFile(elsewhere);
    Start();

    // Asked also records the other questions, so the offer is searched for by kind.
    const auto offer = std::find_if(ask.Asked.begin(), ask.Asked.end(), [](const ScriptedDialogs::Question& q) {
        return q.kind == ScriptedDialogs::Kind::ChooseItems;
    });
    ASSERT_NE(offer, ask.Asked.end());
    EXPECT_EQ(offer->text, QString::fromUtf8(RecoveryCaption));
    ASSERT_EQ(offer->items.size(), 2);
    for (const QString& part : {QStringLiteral("Остров"), QStringLiteral("rooms.pua"), QStringLiteral("байт")})
        EXPECT_TRUE(offer->items[0].contains(part)) << offer->items[0].toStdString();
    EXPECT_TRUE(offer->items[1].contains(QStringLiteral("lost.pua")));

    // The project came back with its text in the editor, unsaved; the disk as it was.
    ASSERT_NE(form->Reg().Current(), nullptr);
    // The test never opens the project; restoring the text did.
    TForm2* editor = FindEditor(*form, "rooms.pua", P().Number, false);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Modified);
    // The text holds lone CR and LF, so both sides are compared as lines joined with CRLF rather
    // than with the raw bytes.
    EXPECT_EQ(JoinLinesCrLf(editor->Lines()), JoinLinesCrLf(JournalEntryLines(rooms)));
    EXPECT_EQ(FileSnapshot(folder.filePath("t")), before);
    // The text whose project is gone went where the user said.
    EXPECT_EQ(FileBytes(elsewhere), "lost text\r\n");
    // Taken back: the dead run's journal is gone, and this run's holds the text again.
    EXPECT_FALSE(QFileInfo::exists(JournalRoot() + "/1-1-1"));
    EXPECT_EQ(Entries().count("rooms.pua"), 1u);
}

TEST_F(NeverLoseText, CancelAtTheOfferKeepsTheTextsForTheNextStart)
{
    DeadSessionWith(State, {{"", "New", "new.pua", 1, 1, "x"}});
    ask.Choose({});
    Start();
    // The answer was used up, so the offer really was made.
    ASSERT_EQ(ask.Pending(), 0u);
    // Reads the journal root again as a later start would; one entry means that cancelling deleted
    // nothing.
    DeadSessions again(JournalRoot(), form->Journal->SessionFolder());
    EXPECT_EQ(again.Entries.size(), 1u);
}

TEST_F(NeverLoseText, ACutOrForeignJournalIsPassedOverAtTheStart)
{
    const std::string whole = EncodeJournalEntry({"", "New", "new.pua", 1, 1, "x"});
    const QString dead = JournalRoot() + "/1-1-1";
    QDir().mkpath(dead);
    ReplaceFile(dead + "/lock", "2147480000\nzide\n\n");
    // A valid entry short of its last 3 bytes, as an interrupted write could leave it.
    ReplaceFile(dead + "/cut.zjr", whole.substr(0, whole.size() - 3));
    ReplaceFile(dead + "/foreign.zjr", std::string("\x89PNG\r\n\x1a\n") + std::string(5000, '\0'));
    ReplaceFile(JournalRoot() + "/stray-file", "not a session"); // not even a folder
    Start(); // no offer, no notice: nothing in it can be read
    EXPECT_TRUE(ask.Asked.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->FirstActivation);
}

TEST_F(NeverLoseText, EarlierVersionsOfAFileComeBackIntoItsEditor)
{
    ask.AllowNotices = true;
    Start();
    OpenProjectFile(*form, Project);
    const QString mainFile = folder.filePath("t/main.pua");
    const std::string original = FileBytes(mainFile);
    TForm2* main = Editor("main.pua");
    // Each save keeps the content it replaces: the original, then "first", then "second". "third"
    // is only in the file itself.
    for (const char* text : {"first", "second", "third"}) {
        main->SetLines({text});
        main->Modified = true;
        ASSERT_TRUE(SaveCurrentProject(*form));
    }
    ASSERT_TRUE(SaveCurrentProject(*form)); // nothing changed: no version
    const VersionStore store(VersionStoreRoot(), 1 << 20);
    const auto versions = store.Versions(mainFile);
    ASSERT_EQ(versions.size(), 3u);
    // Newest first, so index 0 is "second" and index 2 the original.
    EXPECT_EQ(FileBytes(versions[0].File), "second\r\n");
    EXPECT_EQ(FileBytes(versions[2].File), original);

    // The item is there for scripts only.
    QTreeWidgetItem* mainNode = P().MainNode->child(0);
    EXPECT_TRUE(PrepareEarlierVersionsItem(*form, form->EarlierVersionsItem, mainNode));
    EXPECT_FALSE(PrepareEarlierVersionsItem(*form, form->EarlierVersionsItem, P().ContentNode->child(0)));
    EXPECT_FALSE(PrepareEarlierVersionsItem(*form, form->EarlierVersionsItem, P().ModulesNode));
    EXPECT_FALSE(form->EarlierVersionsItem->isVisible());

    // Index 2 is the oldest version, the original text.
    ask.Choose({2});
    // The command works on the tree's current item, so it is selected before the trigger.
    form->RzTreeView1->setCurrentItem(mainNode);
    form->EarlierVersionsItem->trigger();
    EXPECT_EQ(ask.Pending(), 0u);
    EXPECT_EQ(JoinLinesCrLf(main->Lines()), original);
    EXPECT_TRUE(main->Modified);
    EXPECT_EQ(FileBytes(mainFile), "third\r\n"); // until the user saves
    ASSERT_EQ(ask.Asked.back().items.size(), 3);
    EXPECT_TRUE(ask.Asked.back().items[0].contains(QStringLiteral("байт")));
}

// The state folder cannot be written: one warning, whatever fails after, and the project's
// saves and files go on as ever.
void ExpectOneWarningAndTheProjectSaves(NeverLoseText& t, std::unique_ptr<TForm1>& form, ScriptedDialogs& ask,
                                        const QString& projectFolder, TForm2* main)
{
    // At 200000 bytes the text is about three times the 64k disk used below. The second save then
    // has this same text to keep as an earlier version.
    main->SetLines({std::string(200000, 'a')});
    main->Modified = true;
    form->Journal->Pass();
    form->Journal->Flush();
    Settle();
    ASSERT_TRUE(SaveCurrentProject(*form));
    main->SetLines({"again"});
    main->Modified = true;
    form->Journal->Pass();
    form->Journal->Flush();
    ASSERT_TRUE(SaveCurrentProject(*form));
    Settle();
    // Only warnings are counted; notices are allowed by the callers and don't matter here.
    const QStringList warnings = ask.Texts(ScriptedDialogs::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Не удаётся записать в папку состояния среды"))) << warnings[0].toStdString();
    EXPECT_EQ(FileBytes(projectFolder + "/main.pua"), "again\r\n");
    Q_UNUSED(t);
}

TEST_F(NeverLoseText, AStateFolderThatCannotBeMadeGivesOneWarning)
{
    // A regular file stands where a parent folder is needed, so creating the state folder fails
    // whatever the user's rights.
    PutFile(folder.filePath("file"), "a file where the state folder would be");
    SetStateFolder(folder.filePath("file/state"));
    ask.AllowNotices = true;
    Start();
    OpenProjectFile(*form, Project);
    ExpectOneWarningAndTheProjectSaves(*this, form, ask, folder.filePath("t"), Editor("main.pua"));
}

TEST_F(NeverLoseText, AFullOrReadOnlyStateDiskGivesOneWarning)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        SmallDisk disk("size=64k");
        // The skip leaves the whole test, so the read-only round is not tried either.
        if (!disk.Ok())
            GTEST_SKIP() << disk.Reason();
        SetStateFolder(QString::fromStdString(disk.Path()) + "/state");
        ask.AllowNotices = true;
        // Otherwise the warning of the first round would be counted in the second.
        ask.Asked.clear();
        // Made read-only before Start, so that not even the session's folder can be created.
        if (readOnly) {
            ASSERT_TRUE(disk.SetReadOnly(true));
        }
        Start();
        OpenProjectFile(*form, Project);
        ExpectOneWarningAndTheProjectSaves(*this, form, ask, folder.filePath("t"), Editor("main.pua"));
        // The window is closed before the disk object goes out of scope at the end of the round.
        Close();
        if (readOnly)
            disk.SetReadOnly(false);
        // The round saved "again" into main.pua; copying the example once more gives the next
        // round the original project.
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("t"));
    }
}

} // namespace
