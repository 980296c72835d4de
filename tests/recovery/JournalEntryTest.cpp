/*
 * Encodes journal entries, decodes them again and compares the fields, then gives the decoder
 * damaged or foreign bytes, which it must refuse with an empty result. Sample builds the entry
 * that the tests start from; its line count is passed separately from the text, so a test can also
 * make the two disagree. The last test covers the file names made from a project and a text name.
 */
#include "recovery/JournalEntry.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

std::string EveryByte()
{
    std::string text;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        text += char(b);
    return text;
}

JournalEntry Sample(std::string text, uint64_t lines)
{
    JournalEntry e;
    // These bytes are not valid UTF-8, so a codec that passed the fields through a UTF-8
    // conversion would not give them back unchanged.
    e.ProjectFile = "/home/\xEF\xF0\xEE\xE5\xEA\xF2/\xEE\xF1\xF2\xF0\xEE\xE2.xml";
    e.ProjectTitle = "\xCE\xF1\xF2\xF0\xEE\xE2";
    e.Name = "lib\\\xF3\xF2\xE8\xEB\xE8\xF2\xFB.pua";
    // Larger than 32 bits can hold, so a narrowed time field would show up in the comparison.
    e.TimeMs = 1766650000123;
    e.Text = std::move(text);
    e.LineCount = lines;
    return e;
}

TEST(JournalEntry, RoundTripsEveryTextAndLineCount)
{
    const std::string every = EveryByte();
    // The first two cases share the empty text and differ only in noLines: no line at all against
    // one empty line, which the stored line count has to tell apart. The last case gives its
    // length, 6, because a string made from the bare literal would stop at the first NUL.
    const struct {
        std::string text;
        bool noLines;
        std::vector<std::string> lines;
    } cases[] = {
        {"", true, {}},
        {"", false, {""}},
        {"a\r\nb", false, {"a", "b"}},
        {"a\rb\nc\r\n", false, {"a", "b", "c", ""}},
        {"\n\n", false, {"", "", ""}},
        {std::string("x\x98y\0z\0", 6), false, {std::string("x\x98y\0z\0", 6)}},
    };
    for (const auto& c : cases) {
        const JournalEntry e = Sample(c.text, JournalLineCount(c.text, c.noLines));
        const auto back = DecodeJournalEntry(EncodeJournalEntry(e));
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->Text, c.text);
        EXPECT_EQ(back->ProjectFile, e.ProjectFile);
        EXPECT_EQ(back->ProjectTitle, e.ProjectTitle);
        EXPECT_EQ(back->Name, e.Name);
        EXPECT_EQ(back->TimeMs, e.TimeMs);
        EXPECT_EQ(JournalEntryLines(*back).ToList(), c.lines);
    }
    // Every byte value, line ends among them: the text comes back byte for byte.
    const JournalEntry e = Sample(every, JournalLineCount(every, false));
    const auto back = DecodeJournalEntry(EncodeJournalEntry(e));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text, every);
    EXPECT_EQ(JournalEntryLines(*back).size(), 3u); // split at the LF (10) and at the CR (13)
}

TEST(JournalEntry, EveryCutAndEveryChangedByteIsRefused)
{
    const std::string bytes = EncodeJournalEntry(Sample("room\r\n\x98\xFF", 2));
    // n stays below the full size, so the whole entry is not among the cuts; n = 0 is the empty
    // input.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodeJournalEntry(std::string_view(bytes).substr(0, n))) << "cut at " << n;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string changed = bytes;
        // Flipping the lowest bit gives a different byte whatever the value was, so no position is
        // tested with an unchanged entry.
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_FALSE(DecodeJournalEntry(changed)) << "byte " << i;
    }
    EXPECT_FALSE(DecodeJournalEntry(bytes + "x")); // something after the sum
}

TEST(JournalEntry, ForeignFilesAreRefused)
{
    // The two huge lengths fail in different ways: 99999999999999999999 does not fit in 64 bits,
    // while 18446744073709551615 is the largest value that does, so adding it to a position would
    // wrap around.
    const char* foreign[] = {
        "", "ZIDE-RECOVERY 2\n", "<?xml version=\"1.0\"?><project/>",
        "ZIDE-RECOVERY 1\nproject 99999999999999999999\n",
        "ZIDE-RECOVERY 1\nproject 18446744073709551615\nx\n",
        "ZIDE-RECOVERY 1\nproject -1\n\n",
        "ZIDE-RECOVERY 1\nproject 0\n\ntitle 0\n\nname 0\n\ntime 1\nlines 0\ntext 0\n\nsum 0000000000000000\n",
    };
    for (const char* f : foreign)
        EXPECT_FALSE(DecodeJournalEntry(f)) << f;
    // A whole entry with a line count that does not fit its text, or without a name.
    JournalEntry e = Sample("a\nb", 5);
    EXPECT_FALSE(DecodeJournalEntry(EncodeJournalEntry(e)));
    // The line count is right this time, which leaves the empty name as the only reason to refuse.
    e = Sample("a", 1);
    e.Name.clear();
    EXPECT_FALSE(DecodeJournalEntry(EncodeJournalEntry(e)));
}

TEST(JournalEntry, FileNamesTellProjectsAndTextsApart)
{
    EXPECT_EQ(JournalEntryFileName("/p/a.xml", "main.pua"), JournalEntryFileName("/p/a.xml", "main.pua"));
    EXPECT_NE(JournalEntryFileName("/p/a.xml", "main.pua"), JournalEntryFileName("/p/b.xml", "main.pua"));
    EXPECT_NE(JournalEntryFileName("/p/a.xml", "main.pua"), JournalEntryFileName("/p/a.xml", "lib\\main.pua"));
    // The project key and the name do not run into each other.
    EXPECT_NE(JournalEntryFileName("ab", "c"), JournalEntryFileName("a", "bc"));
    EXPECT_TRUE(QString::fromStdString(JournalEntryFileName("x", "y")).endsWith(JournalEntrySuffix));
}

} // namespace
