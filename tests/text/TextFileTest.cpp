/*
 * Checks the conversion between Windows-1251 bytes and Unicode text, and the reading and writing
 * of files as lines of such bytes. Lines stay bytes all the way: joining adds CR LF after each,
 * splitting takes it off again, and only the code page functions and DiskPath turn bytes into a
 * QString. The file tests work in temporary folders of their own, writing first and then comparing
 * bytes, lines or stamps with what the disk holds. Failures are expected as exceptions.
 */
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QString text = Win1251ToQString(all);
    // One UTF-16 unit for each byte, so below the index into the text is the byte value itself.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0].unicode(), 0);
    // Windows-1251 assigns no character to 0x98; it has to become U+0098 and not a replacement
    // character, or the way back would lose the byte.
    EXPECT_EQ(text[0x98].unicode(), 0x98);
    EXPECT_EQ(text[0xC0].unicode(), 0x0410); // А
    EXPECT_EQ(text[0xB8].unicode(), 0x0451); // ё
    EXPECT_EQ(QStringToWin1251(text), all);
}

TEST(CodePage, UnencodableCharacterIsReportedNotReplaced)
{
    QString text = QString::fromUtf8("Привет \u4e00 мир");
    EXPECT_EQ(FirstUnencodable(text), char32_t(0x4e00));
    try {
        QStringToWin1251(text);
        FAIL() << "no error";
    } catch (const ECodePage& e) {
        EXPECT_EQ(e.Character, char32_t(0x4e00));
        EXPECT_NE(std::string(e.what()).find("U+4E00"), std::string::npos);
    }
    // Zero means that everything can be encoded: Ё and € both have a place in Windows-1251.
    EXPECT_EQ(FirstUnencodable(QString::fromUtf8("Ёжик €")), char32_t(0));
}

TEST(TextFile, SplitLinesAcceptsEveryLineEnd)
{
    // A line end closes a line and does not open another, so "a\r\nb\r\n" is two lines and an
    // empty text none. CR LF counts as one end: in "a\r\r\nb" the first CR closes "a" and the CR
    // LF closes an empty line. The explicit lengths keep the NUL from cutting the literal short.
    struct Case { std::string in; LineList out; } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.in), c.out) << c.in;
}

TEST(TextFile, WriteLinesEndsEveryLineWithCrLf)
{
    EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinLinesCrLf({}), "");
}

TEST(TextFile, ReplaceWritesAndReadsBack)
{
    QTemporaryDir dir;
    QString path = dir.filePath("x.pua");
    // Windows-1251 bytes, expected in the file exactly as given, without conversion.
    WriteLines(path, {"\xcf\xf0\xe8\xe2\xe5\xf2", "2"});
    EXPECT_EQ(ReadFileBytes(path), "\xcf\xf0\xe8\xe2\xe5\xf2\r\n2\r\n");
    WriteLines(path, {"new"});
    EXPECT_EQ(ReadLines(path), LineList{"new"});
    // no temporary file is left behind
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.pua"});
}

// The stamps that a write and a read give are the file as it then stands on disk, and any
// later write, even of the same bytes in place, leaves a file unlike them.
TEST(TextFile, WritesAndReadsStampTheFileAsItIsOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.pua");
    // A missing file gives a stamp that says so, not an exception.
    EXPECT_FALSE(StampOf(path).Exists);
    const FileStamp written = WriteLines(path, {"a"});
    EXPECT_TRUE(written.Exists && written.Known());
    EXPECT_EQ(written, StampOf(path));
    EXPECT_EQ(written, StampOf(dir.path() + "/.//x.pua")) << "one key for two spellings of a path";
    FileStamp read;
    ReadLines(path, &read);
    EXPECT_EQ(read, written);

    const FileStamp again = WriteLines(path, {"a"});
    EXPECT_NE(again, written) << "an atomic write puts another file there";
    EXPECT_EQ(again, StampOf(path));
    {
        // The same bytes again, in place, at a time of their own.
        QFile file(path);
        // Opening this way empties the existing file and writes into it, where WriteLines puts
        // another one in its place. The inode therefore stays, and the stamps must differ by
        // something else.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a\r\n");
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1), QFileDevice::FileModificationTime));
    }
    EXPECT_NE(StampOf(path), again);
    EXPECT_EQ(StampOf(path).Inode, again.Inode);
}

TEST(TextFile, FailedReplaceKeepsTheOldFileAndNamesIt)
{
    QTemporaryDir dir;
    QString folder = dir.filePath("folder");
    QDir().mkdir(folder);
    try {
        ReplaceFile(folder, "data");
        FAIL() << "writing over a folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(folder.toStdString()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_THROW(ReadFileBytes(dir.filePath("missing.pua")), std::runtime_error);
    // Missing folders on the way to the file are not created; the write fails.
    EXPECT_THROW(ReplaceFile(dir.filePath("no/such/dir/x.pua"), "x"), std::runtime_error);
}

TEST(TextFile, DiskPathUsesSlashesForBothSeparators)
{
    // The name comes in as Windows-1251 bytes, 0xEA being к, and goes out as Unicode.
    EXPECT_EQ(DiskPath("mods\\\xea\xee\xf0\xe0\xe1\xeb\xfc.pua"), QString::fromUtf8("mods/корабль.pua"));
}

TEST(TextFile, ReadLinesSplitsTheFileAsSplitLinesDoes)
{
    // Files of one kind of line end, each kind, and a mix, read from disk.
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.pua");
    std::string cr, lf, mixed;
    LineList expected;
    for (int i = 0; i < 300; ++i) {
        const std::string line = "line " + std::to_string(i);
        cr += line + "\r";
        lf += line + "\n";
        expected.push_back(line);
    }
    // LF CR is two ends, unlike CR LF: after "a" the LF closes the line and the CR closes an empty
    // one. After "c", LF, LF and CR give two empty lines, and "d" counts without any end.
    mixed = "a\n\rb\r\r\nc\n\n\rd";
    const LineList mixedLines = {"a", "", "b", "", "c", "", "", "d"};
    for (const auto& [bytes, lines] :
         {std::pair{cr, expected}, {lf, expected}, {mixed, mixedLines}, {std::string("\r"), LineList{""}}}) {
        ReplaceFile(path, bytes);
        EXPECT_EQ(SplitLines(bytes), lines);
        EXPECT_EQ(ReadLines(path), lines);
    }
}
