// Projects received from someone else, and disks that fail under a save: names that
// climb out of the folder or lead out of it through links, a million nested elements,
// a 100 MB attribute, a 10 MB line, files that are no project at all. Each opens as far
// as it safely can or is refused with a clear message; nothing outside the project
// folder is read into the editor or written; a failed save names the file and leaves
// every file on disk whole.
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/PropertiesDialog.h"
#include "project/Registry.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

using Kind = ScriptedDialogs::Kind;

// A memory figure of this process from the kernel's status lines ("VmHWM:", "VmRSS:"), in MB.
long StatusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size())) / 1024;
    return -1;
}
// Peak memory of this process since the last reset, in MB (the kernel's high-water mark).
long PeakMegabytes() { return StatusMegabytes("VmHWM:"); }
long CurrentMegabytes() { return StatusMegabytes("VmRSS:"); }
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

class HostileProjectTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Start();
    }
    static void Put(const QString& path, const std::string& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ReplaceFile(path, bytes);
    }
    // The open command with the file chosen in its dialog, and the warnings it shows.
    void Open(const QString& projectFile, int warnings = 0)
    {
        ask.ChooseOpenFile(projectFile);
        for (int i = 0; i < warnings; ++i)
            ask.ExpectWarning();
        form->N2->trigger();
        Settle();
    }
    QStringList Warnings() const { return ask.Texts(Kind::Warning); }
};

// A title of 100 MB, stream-written: the project opens with its title whole, at a memory
// cost in proportion, and the commands that show the title (the structure window, the
// run's status message, the properties, the close question) answer at once.
TEST_F(HostileProjectTest, AHundredMegabyteAttributeOpensAndEveryCommandStillAnswers)
{
    const size_t size = 100u << 20;
    const QString file = Path("big/big.xml");
    QDir().mkpath(Path("big"));
    const std::string tail = "\" author=\"-\" created=\"1\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n";
    {
        std::ofstream out(QFile::encodeName(file).toStdString(), std::ios::binary);
        out << "<project title=\"";
        const std::string block(1 << 20, 'T');
        for (size_t written = 0; written < size; written += block.size())
            out << block;
        out << tail;
    }
    const qint64 written = QFileInfo(file).size();
    Put(Path("big/main.pua"), ":start\r\n");
    const long before = CurrentMegabytes();
    ASSERT_TRUE(ResetPeak());
    Open(file);
    const long peak = PeakMegabytes();
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_EQ(form->Reg().Projects[0].Title.size(), size);
    EXPECT_TRUE(Editor("main.pua"));
    std::printf("[ info ] a 100 MB title: %ld MB before the open, %ld MB at its peak\n", before, peak);
    RecordProperty("peak_mb", int(peak));
    EXPECT_LT(peak - before, 1024) << "MB for a 100 MB attribute";

    form->N24->trigger(); // the structure window, captioned with the title
    Settle();
    form->InterpreterPath.clear(); // starts nothing
    ask.ExpectWarning();
    form->N22->trigger(); // saves, then names the title in the warning that nothing started
    Settle();
    ASSERT_FALSE(ask.Texts(ScriptedDialogs::Kind::Warning).isEmpty());
    EXPECT_TRUE(ask.Texts(ScriptedDialogs::Kind::Warning).back().startsWith(QString::fromUtf8("Главный файл [")));
    // The save before the run wrote the title back whole: the file is what it was.
    EXPECT_EQ(QFileInfo(file).size(), written);
    {
        QFile back(file);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        ASSERT_TRUE(back.seek(written - qint64(tail.size()) - 4));
        EXPECT_EQ(back.readAll().toStdString(), "TTTT" + tail);
    }
    form->Form3 = new TForm3(*form, form.get());
    form->N14->trigger();
    Settle();
    form->Form3->Button2Click();
    ask.ExpectInformation();
    form->N15Click();
    Settle();
    EXPECT_TRUE(form->Reg().Projects.empty());
}

// Names that climb out of the folder or are absolute, and links in the folder that lead
// out of it (to a file, to a file not there yet, through a linked folder): none is read
// into the project, the open names each, and neither a save, a save as nor adding a
// file writes anything outside the project's folder.
TEST_F(HostileProjectTest, NamesAndLinksThatLeadOutOfTheFolderAreNeverOpenedNorWritten)
{
    const QString outer = Path("outer");
    const QString dir = outer + "/p";
    const std::string outerModel = QStringToWin1251(outer);
    Put(outer + "/victim.pua", "victim\r\n");
    Put(outer + "/victim2.pua", "victim two\r\n");
    Put(outer + "/victim.png", "picture");
    Put(dir + "/main.pua", ":main\r\n");
    Put(dir + "/inside.pua", ":inside\r\n");
    Put(dir + "/sub/ok.pua", ":ok\r\n");
    ASSERT_TRUE(QFile::link("../victim.pua", dir + "/link.pua"));
    ASSERT_TRUE(QFile::link(outer + "/victim2.pua", dir + "/abslink.pua"));
    ASSERT_TRUE(QFile::link(outer + "/not-yet.pua", dir + "/dangling.pua"));
    ASSERT_TRUE(QFile::link("..", dir + "/up"));
    ASSERT_TRUE(QFile::link("sub", dir + "/samefolder")); // a link that stays inside is fine
    ASSERT_TRUE(QFile::link("../victim.png", dir + "/photo.png"));
    const std::vector<std::string> outside = {
        "..\\victim.pua", "../victim.pua", outerModel + "/victim.pua", "lib/../../victim.pua", "\\victim.pua",
        "C:\\victim.pua", "link.pua", "abslink.pua", "dangling.pua", "up/victim.pua", "up\\p\\..\\victim.pua"};
    std::string xml = "<project title=\"Чужой\" author=\"?\" created=\"\">\r\n<file flag=\"main\">main.pua</file>\r\n";
    for (const std::string& name : outside)
        xml += "<file flag=\"module\">" + name + "</file>\r\n";
    xml += "<file flag=\"module\">inside.pua</file>\r\n<file flag=\"module\">samefolder/ok.pua</file>\r\n"
           "<file flag=\"media\">../victim.png</file>\r\n<file flag=\"media\">photo.png</file>\r\n</project>\r\n";
    Put(dir + "/p.xml", W1251(xml.c_str()));
    const auto before = EntrySnapshot(outer);

    Open(dir + "/p.xml", 1);
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    ASSERT_EQ(Warnings().size(), 1);
    for (const std::string& name : outside)
        EXPECT_TRUE(Warnings()[0].contains(Win1251ToQString(name))) << name << " is not named";
    EXPECT_TRUE(Warnings()[0].contains("../victim.png"));
    std::vector<std::string> texts;
    for (const memtext& t : form->Reg().Texts)
        texts.push_back(t.Name);
    EXPECT_EQ(texts, (std::vector<std::string>{"main.pua", "inside.pua", "samefolder/ok.pua"}));

    // An edit, then save and save as: inside the folders only.
    TForm2* editor = Editor("main.pua");
    ASSERT_TRUE(editor);
    editor->SynEdit1->append("\r\n:edited");
    for (memtext& t : form->Reg().Texts)
        t.Lines.push_back(":changed");
    form->N3->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
    ask.ChooseSaveFile(outer + "/copy/p2.xml");
    QDir().mkpath(outer + "/copy");
    form->N13->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));

    // Adding a file whose name a link in the folder already has: refused, nothing copied.
    Put(Path("elsewhere/photo.png"), "new picture");
    ask.ChooseOpenFile(Path("elsewhere/photo.png")).ExpectWarning();
    form->Reg().Current()->Dir = QStringToWin1251(dir) + "/";
    form->N9->trigger();
    EXPECT_TRUE(Warnings().value(1).contains("photo.png")) << Warnings().value(1).toStdString();

    auto after = EntrySnapshot(outer);
    for (auto it = after.begin(); it != after.end();)
        it = it->first.startsWith(dir + "/") || it->first.startsWith(outer + "/copy") ? after.erase(it) : std::next(it);
    auto unchanged = before;
    for (auto it = unchanged.begin(); it != unchanged.end();)
        it = it->first.startsWith(dir + "/") ? unchanged.erase(it) : std::next(it);
    EXPECT_EQ(after, unchanged) << "a file outside the project folders was written";
    EXPECT_FALSE(QFileInfo::exists(outer + "/not-yet.pua"));
    EXPECT_EQ(ReadFileBytes(dir + "/main.pua"), ":main\r\n:edited\r\n"); // the editor's text
    EXPECT_EQ(ReadFileBytes(dir + "/sub/ok.pua"), ":ok\r\n:changed\r\n") << "written through the inside link";
    EXPECT_EQ(ReadFileBytes(outer + "/copy/samefolder/ok.pua"), ":ok\r\n:changed\r\n");
    const std::string written = ReadFileBytes(outer + "/copy/p2.xml");
    for (const std::string& name : outside)
        EXPECT_EQ(written.find(">" + name + "<"), std::string::npos) << name << " listed again";
    for (const auto& [path, bytes] : EntrySnapshot(dir)) {
        if (QFileInfo(path).isSymLink()) {
            EXPECT_EQ(bytes, before.at(path)) << path.toStdString() << " replaced";
        }
    }

    // A link put in a module's place after the open: the save refuses that file, names it,
    // and writes neither it nor the project file.
    form->Reg().Current()->FileName = QStringToWin1251(dir) + "/p.xml";
    ASSERT_TRUE(QFile::remove(dir + "/inside.pua"));
    ASSERT_TRUE(QFile::link(outer + "/victim.pua", dir + "/inside.pua"));
    const std::string projectFile = ReadFileBytes(dir + "/p.xml");
    ask.ExpectWarning();
    form->N3->trigger();
    EXPECT_TRUE(Warnings().value(2).contains("inside.pua")) << Warnings().value(2).toStdString();
    EXPECT_EQ(ReadFileBytes(outer + "/victim.pua"), "victim\r\n");
    EXPECT_EQ(ReadFileBytes(dir + "/p.xml"), projectFile);
    EXPECT_TRUE(form->Reg().Current()->Modified) << "still to be saved";
}

// A million nested elements as a project file, closed and cut off: it opens, the
// first file element's text (gathered from all million levels) names its module; the
// cut one says it was cut.
TEST_F(HostileProjectTest, AMillionNestedElementsOpen)
{
    Put(Path("deep/inside.pua"), ":inside\r\n");
    const int depth = 1000000;
    std::string nested = "<project title=\"deep\">";
    nested.reserve(size_t(depth) * 28);
    for (int i = 0; i < depth; ++i)
        nested += "<file flag=\"module\">";
    nested += "inside.pua";
    const std::string open = nested;
    for (int i = 0; i < depth; ++i)
        nested += "</file>";
    nested += "</project>\r\n";
    Put(Path("deep/closed.xml"), nested);
    Put(Path("deep/cut.xml"), open);
    for (const char* file : {"deep/closed.xml", "deep/cut.xml"}) {
        SCOPED_TRACE(file);
        const bool cut = std::string(file) == "deep/cut.xml";
        ask.Asked.clear();
        Open(Path(file), cut ? 1 : 0);
        ASSERT_FALSE(form->Reg().Projects.empty());
        const project& p = form->Reg().Projects.back();
        EXPECT_EQ(p.Title, "deep");
        ASSERT_EQ(p.ModulesNode->childCount(), 1);
        EXPECT_EQ(NodeText(p.ModulesNode->child(0)), "inside.pua");
        EXPECT_EQ(Warnings(), cut ? QStringList{CutProjectFileMessage(Path(file))} : QStringList{});
    }
}

// A module with a line of 10 MB: it opens, the outline leaves that line out (no line
// that long can be split into words) and goes on with the next, and a save writes it
// back whole.
TEST_F(HostileProjectTest, ATenMegabyteLineOpensIsNoLandmarkAndIsSavedWhole)
{
    // Code, not a room label: a room is a room whatever its length.
    const std::string longLine = "text = '" + std::string(10u << 20, 'x') + "'";
    const std::string module = ":before\r\n" + longLine + "\r\n:after\r\nfunction f()\r\nend\r\n";
    Put(Path("long/main.pua"), ":main\r\n");
    Put(Path("long/long.pua"), module);
    Put(Path("long/p.xml"), "<project title=\"long\">\r\n<file flag=\"main\">main.pua</file>\r\n"
                            "<file flag=\"module\">long.pua</file>\r\n</project>\r\n");
    Open(Path("long/p.xml"));
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    const WordColumn& items = form->Words().ItemList;
    auto listed = [&](const std::string& word) {
        return std::find_if(items.begin(), items.end(),
                            [&](std::string_view item) { return item.find(word) != std::string::npos; })
               != items.end();
    };
    EXPECT_TRUE(listed("before"));
    EXPECT_TRUE(listed("after")) << "the outline went on after the long line";
    EXPECT_TRUE(listed("f"));
    for (std::string_view item : items)
        EXPECT_LT(item.size(), 4096u);
    ASSERT_EQ(SplitLines(module), form->Reg().Texts.at(1).Lines);

    ASSERT_TRUE(QFile::remove(Path("long/long.pua")));
    form->N3->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
    EXPECT_EQ(ReadFileBytes(Path("long/long.pua")), module);
}

// Files that are no project: each is refused with one message that names it, and no
// project is added. A named pipe would make the open wait forever for a writer.
TEST_F(HostileProjectTest, FilesThatAreNoProjectAreRefusedWithTheirName)
{
    std::string noise;
    for (unsigned x = 12345; noise.size() < 4096; x = x * 1103515245u + 12345u)
        noise += char(x >> 16);
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"noise", "noise.xml", noise},
        {"a picture", "picture.xml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"plain text", "words.xml", "just some words\r\n"},
        {"a byte order mark", "bom.xml", "\xEF\xBB\xBF<project title=\"x\"/>\r\n"},
        {"UTF-16", "wide.xml", std::string("\xFF\xFE<\0p\0/\0>\0", 10)},
        {"a tag cut short", "cut.xml", "<project title=\"x"},
        {"a comment never closed", "comment.xml", "<project><!-- and so on"},
        {"end tags that do not match", "cross.xml", "<project><file flag=\"main\">a.pua</project></file>"},
        {"a folder", "folder.xml", {}},
        {"a named pipe", "pipe.xml", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QStringLiteral("junk/") + c.file);
        QDir().mkpath(Path("junk"));
        if (std::string(c.what) == "a folder")
            ASSERT_TRUE(QDir().mkpath(path));
        else if (std::string(c.what) == "a named pipe")
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            Put(path, c.bytes);
        ask.Asked.clear();
        Open(path, 1);
        ASSERT_EQ(Warnings().size(), 1);
        EXPECT_TRUE(Warnings()[0].contains(c.file)) << Warnings()[0].toStdString();
        EXPECT_TRUE(form->Reg().Projects.empty());
        EXPECT_EQ(form->RzTreeView1->topLevelItemCount(), 0);
    }
}

// Script files of a project that cannot be read: a folder and a named pipe in a module's
// place. The project opens whole, the message names the file, and Ctrl+S writes the
// project file back with every entry, leaving the folder and the pipe as they are.
TEST_F(HostileProjectTest, AScriptThatIsNoFileStaysListedAndTheSaveKeepsEveryEntry)
{
    for (const char* kind : {"folder", "pipe"}) {
        SCOPED_TRACE(kind);
        const QString dir = Path(QStringLiteral("odd-") + kind);
        const std::string xml = "<project title=\"odd\" author=\"-\" created=\"\">\r\n"
                                "<file flag=\"main\">main.pua</file>\r\n<file flag=\"module\">odd.pua</file>\r\n"
                                "<file flag=\"module\">never.pua</file>\r\n</project>\r\n";
        Put(dir + "/main.pua", ":main\r\n");
        Put(dir + "/p.xml", xml);
        Put(dir + "/never.pua", ":never\r\n");
        if (std::string(kind) == "folder")
            ASSERT_TRUE(QDir().mkpath(dir + "/odd.pua"));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/odd.pua").constData(), 0600), 0);
        ask.Asked.clear();
        Open(dir + "/p.xml", 1);
        ASSERT_EQ(Warnings().size(), 1);
        EXPECT_TRUE(Warnings()[0].contains("odd.pua")) << Warnings()[0].toStdString();
        const project& p = form->Reg().Projects.back();
        EXPECT_EQ(ChildTexts(p.ModulesNode), (std::vector<std::string>{"odd.pua", "never.pua"}));
        EXPECT_GE(form->Reg().IndexOfText("never.pua", p.Number), 0);
        ASSERT_TRUE(Editor("main.pua"));

        Editor("main.pua")->SynEdit1->append("\r\n:edited");
        form->N3->trigger();
        EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
        EXPECT_EQ(ReadFileBytes(dir + "/p.xml"), xml);
        EXPECT_EQ(ReadFileBytes(dir + "/main.pua"), ":main\r\n:edited\r\n");
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(dir + "/odd.pua").constData(), &info), 0);
        EXPECT_EQ(S_ISDIR(info.st_mode), std::string(kind) == "folder");
        EXPECT_EQ(S_ISFIFO(info.st_mode), std::string(kind) == "pipe");
    }
}

// A project file cut short between two lines (a copy broken off): it opens with the
// files named before the cut, and a notice says that a save would keep only those.
TEST_F(HostileProjectTest, AProjectFileCutShortOpensWithWhatItHoldsAndSaysSo)
{
    const std::string whole = "<project title=\"cut\">\r\n<file flag=\"main\">main.pua</file>\r\n"
                              "<file flag=\"module\">a.pua</file>\r\n<file flag=\"module\">b.pua</file>\r\n"
                              "</project>\r\n";
    const std::string cut = whole.substr(0, whole.find("<file flag=\"module\">b.pua"));
    {
        const QString dir = Path("cut");
        const std::string& bytes = cut;
        for (const char* name : {"main.pua", "a.pua", "b.pua"})
            Put(dir + "/" + name, ":x\r\n");
        Put(dir + "/p.xml", bytes);
        ask.Asked.clear();
        Open(dir + "/p.xml", 1);
        ASSERT_EQ(Warnings().size(), 1);
        EXPECT_EQ(Warnings()[0], CutProjectFileMessage(dir + "/p.xml"));
        const project& p = form->Reg().Projects.back();
        EXPECT_EQ(p.MainNode->childCount(), 1);
        ASSERT_EQ(p.ModulesNode->childCount(), 1);
        EXPECT_EQ(NodeText(p.ModulesNode->child(0)), "a.pua");
    }
    // The whole file says nothing.
    Put(Path("whole/p.xml"), whole);
    for (const char* name : {"main.pua", "a.pua", "b.pua"})
        Put(Path("whole/") + name, ":x\r\n");
    ask.Asked.clear();
    Open(Path("whole/p.xml"));
    EXPECT_TRUE(Warnings().isEmpty());
    EXPECT_EQ(form->Reg().Projects.back().ModulesNode->childCount(), 2);
}

// ---- saves that fail ------------------------------------------------------------------

// A project in dir: main.pua, rooms.pua and the project file.
void WriteSmallProject(const QString& dir)
{
    QDir().mkpath(dir);
    ReplaceFile(dir + "/main.pua", ":main\r\nold main\r\n");
    ReplaceFile(dir + "/rooms.pua", ":rooms\r\nold rooms\r\n");
    ReplaceFile(dir + "/p.xml", "<project title=\"small\" author=\"-\" created=\"1\">\r\n"
                                "<file flag=\"main\">main.pua</file>\r\n<file flag=\"module\">rooms.pua</file>\r\n"
                                "</project>\r\n");
}

// A full disk: the save is refused with a message naming the file that did not fit,
// every file on disk is as it was, the project stays to be saved; with room made, the
// same save goes through. The session file is kept whole the same way at the close.
TEST_F(HostileProjectTest, SaveOnAFullDiskNamesTheFileAndKeepsEveryFileWhole)
{
    SmallDisk disk("size=64k");
    if (!disk.Ok())
        GTEST_SKIP() << disk.Reason();
    const QString dir = QString::fromStdString(disk.Path()) + "/p";
    WriteSmallProject(dir);
    Open(dir + "/p.xml");
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    const auto before = EntrySnapshot(dir);

    TForm2* editor = Editor("main.pua");
    ASSERT_TRUE(editor);
    QString big;
    for (int i = 0; i < 3000; ++i)
        big += QStringLiteral("line %1 of a text the disk cannot hold\n").arg(i);
    editor->SynEdit1->setText(big);
    ask.ExpectWarning();
    form->N3->trigger();
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_TRUE(Warnings()[0].contains(dir + "/main.pua")) << Warnings()[0].toStdString();
    EXPECT_NE(form->StatusText(), QString::fromUtf8("Сохранено"));
    EXPECT_EQ(EntrySnapshot(dir), before) << "a file was cut, changed or left behind";
    EXPECT_TRUE(form->Reg().Current()->Modified);

    editor->SynEdit1->setText(":main\nnew main");
    form->N3->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
    EXPECT_EQ(ReadFileBytes(dir + "/main.pua"), ":main\r\nnew main\r\n");
    EXPECT_EQ(EntrySnapshot(dir).size(), before.size());

    // With no room left at all: a short text, the session file at the close, a content
    // file copied in.
    form->StatePath = QString::fromStdString(disk.Path()) + "/last.xml";
    ReplaceFile(form->StatePath, "<state>\r\n</state>\r\n");
    ASSERT_TRUE(disk.Fill(0));
    const auto full = EntrySnapshot(dir);
    editor->SynEdit1->setText(":main\nshort");
    ask.ExpectWarning();
    form->N3->trigger();
    EXPECT_TRUE(Warnings().value(1).contains(dir + "/main.pua")) << Warnings().value(1).toStdString();
    ask.ExpectWarning();
    form->SaveState(form->StatePath);
    EXPECT_TRUE(Warnings().value(2).startsWith(QString::fromUtf8("Не удалось сохранить сеанс: ")))
        << Warnings().value(2).toStdString();
    EXPECT_EQ(ReadFileBytes(form->StatePath), "<state>\r\n</state>\r\n");
    Put(Path("elsewhere/photo.png"), "a small picture");
    ask.ChooseOpenFile(Path("elsewhere/photo.png")).ExpectWarning();
    form->N9->trigger();
    EXPECT_TRUE(Warnings().value(3).contains("photo.png")) << Warnings().value(3).toStdString();
    EXPECT_EQ(EntrySnapshot(dir), full) << "a file was cut, changed or left behind";
}

// A folder in a module's place, a vanished project folder, one that cannot be made again:
// the message names the file, what was written is whole, the project file stays as it
// was until every script is written.
TEST_F(HostileProjectTest, SaveIntoAFolderOrAVanishedFolderNamesTheFileAndWritesNothingHalf)
{
    const QString dir = Path("faults/p");
    WriteSmallProject(dir);
    Open(dir + "/p.xml");
    TForm2* editor = Editor("main.pua");
    ASSERT_TRUE(editor);
    editor->SynEdit1->setText(":main\nedited");

    // rooms.pua became a folder: main.pua is written, rooms.pua and the project file not.
    ASSERT_TRUE(QFile::remove(dir + "/rooms.pua"));
    ASSERT_TRUE(QDir().mkpath(dir + "/rooms.pua/inner"));
    const std::string projectFile = ReadFileBytes(dir + "/p.xml");
    ask.ExpectWarning();
    form->N3->trigger();
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_TRUE(Warnings()[0].contains(dir + "/rooms.pua")) << Warnings()[0].toStdString();
    EXPECT_EQ(ReadFileBytes(dir + "/main.pua"), ":main\r\nedited\r\n");
    EXPECT_EQ(ReadFileBytes(dir + "/p.xml"), projectFile);
    EXPECT_TRUE(QFileInfo(dir + "/rooms.pua/inner").isDir());
    EXPECT_TRUE(form->Reg().Current()->Modified);
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"main.pua", "p.xml", "rooms.pua"}));

    // The whole folder gone: the save makes it again and writes every file whole.
    ASSERT_TRUE(QDir(dir).removeRecursively());
    form->N3->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
    EXPECT_EQ(ReadFileBytes(dir + "/main.pua"), ":main\r\nedited\r\n");
    EXPECT_EQ(ReadFileBytes(dir + "/rooms.pua"), ":rooms\r\nold rooms\r\n");
    EXPECT_EQ(ReadFileBytes(dir + "/p.xml"), projectFile);

    // Gone from a disk that can no longer be written: named, and nothing is made.
    SmallDisk disk("size=1m");
    if (!disk.Ok())
        GTEST_SKIP() << disk.Reason();
    const QString lost = QString::fromStdString(disk.Path()) + "/p";
    WriteSmallProject(lost);
    Open(lost + "/p.xml");
    ASSERT_TRUE(QDir(lost).removeRecursively());
    if (!disk.SetReadOnly(true))
        GTEST_SKIP() << "the tmpfs cannot be made read-only";
    ask.ExpectWarning();
    form->N3->trigger();
    ASSERT_EQ(Warnings().size(), 2);
    EXPECT_TRUE(Warnings()[1].contains(lost + "/main.pua")) << Warnings()[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(lost));
    EXPECT_TRUE(form->Reg().Current()->Modified);
}

} // namespace
