// The table-based conversions against Qt's own "windows-1251" converter, which the code
// page functions used before they had tables of their own. The reference below is that
// earlier code, kept as it was but for one fault in naming the misfit: it checked each
// character rebuilt on its own by fromUcs4, which drops U+FEFF as a byte order mark, so
// U+FEFF was never named: the next misfit was, or else the text's first character, even
// one that fits, and for a text starting with NUL "everything fits". The scanners' reading
// of the editor's lines is checked against the highlighter's decoder from before it moved here.
#include "text/CodePage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

namespace reference {

constexpr const char* kCodePage = "windows-1251";

QString Decode(const std::string& bytes)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

char32_t FirstUnencodable(const QString& text)
{
    QStringEncoder probe(kCodePage, QStringConverter::Flag::Stateless);
    QByteArray whole = probe.encode(text);
    (void)whole;
    if (!probe.hasError())
        return 0;
    const auto ucs4 = text.toUcs4();
    for (char32_t c : ucs4) {
        if (c == 0xFEFF)
            return c;
        QStringEncoder one(kCodePage, QStringConverter::Flag::Stateless);
        QByteArray piece = one.encode(QString::fromUcs4(&c, 1));
        (void)piece;
        if (one.hasError())
            return c;
    }
    return ucs4.isEmpty() ? 0 : ucs4.front();
}

std::string Message(char32_t bad)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(bad));
    QString shown = QString::fromUcs4(&bad, 1);
    return "Символ \"" + shown.toStdString() + "\" (" + code
        + ") нельзя записать в кодировке Windows-1251";
}

std::string Encode(const QString& text)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        char32_t bad = reference::FirstUnencodable(text);
        throw ECodePage(Message(bad), bad);
    }
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The highlighter's own decoder from before it used the code page's: the line's UTF-8
// read by the shape of each sequence, one byte for each character, '?' for a misfit.
void ScanUtf8(const std::string& utf8, std::string& bytes, std::vector<int>& starts)
{
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> t(0x10000, '?');
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = ::Win1251ToQString(all);
        for (int b = 0; b < 256; ++b)
            t[text[b].unicode()] = static_cast<unsigned char>(b);
        return t;
    }();
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    bytes.clear();
    starts.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const int length = int(utf8.size());
    int k = 0;
    while (k < length) {
        const unsigned char b = p[k];
        char32_t code = 0xFFFD;
        int n = 1;
        if (b < 0x80) {
            code = b;
        } else if ((b & 0xE0) == 0xC0 && k + 1 < length && continuation(p[k + 1])) {
            code = char32_t(b & 0x1F) << 6 | (p[k + 1] & 0x3F);
            n = 2;
        } else if ((b & 0xF0) == 0xE0 && k + 2 < length && continuation(p[k + 1])
                   && continuation(p[k + 2])) {
            code = char32_t(b & 0x0F) << 12 | char32_t(p[k + 1] & 0x3F) << 6 | (p[k + 2] & 0x3F);
            n = 3;
        } else if ((b & 0xF8) == 0xF0 && k + 3 < length && continuation(p[k + 1])
                   && continuation(p[k + 2]) && continuation(p[k + 3])) {
            code = 0x10000;
            n = 4;
        }
        starts.push_back(k);
        bytes += char(code < 0x80 ? code : code < 0x10000 ? table[code] : '?');
        k += n;
    }
    starts.push_back(length);
}

} // namespace reference

// What an encoding gave: its bytes, or the character and message it raised.
struct Outcome {
    bool Raised = false;
    std::string Bytes;
    char32_t Character = 0;
    std::string Message;
    bool operator==(const Outcome& o) const
    {
        return Raised == o.Raised && Bytes == o.Bytes && Character == o.Character
            && Message == o.Message;
    }
};

std::string Hex(std::string_view s)
{
    std::string out;
    char cell[4];
    for (unsigned char b : s) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}

void PrintTo(const Outcome& o, std::ostream* os)
{
    if (o.Raised)
        *os << "raised U+" << std::hex << unsigned(o.Character) << " \"" << o.Message << "\"";
    else
        *os << "bytes " << Hex(o.Bytes);
}

Outcome Attempt(const std::function<std::string()>& encode)
{
    Outcome o;
    try {
        o.Bytes = encode();
    } catch (const ECodePage& e) {
        o.Raised = true;
        o.Character = e.Character;
        o.Message = e.what();
    }
    return o;
}

QString Units(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

// Checks every function that takes Unicode against the reference for one text.
void ExpectSameEncoding(const QString& text)
{
    std::string units;
    char cell[8];
    for (QChar u : text) {
        std::snprintf(cell, sizeof cell, "%04X ", unsigned(u.unicode()));
        units += cell;
    }
    SCOPED_TRACE(units);
    EXPECT_EQ(FirstUnencodable(text), reference::FirstUnencodable(text));
    EXPECT_EQ(Attempt([&] { return QStringToWin1251(text); }),
              Attempt([&] { return reference::Encode(text); }));
}

void ExpectSameUtf8Encoding(const std::string& utf8)
{
    SCOPED_TRACE(Hex(utf8));
    EXPECT_EQ(Attempt([&] { return Utf8ToWin1251(utf8); }), Attempt([&] {
                  return reference::Encode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
              }));
}

void ExpectSameDecoding(const std::string& bytes)
{
    SCOPED_TRACE(Hex(bytes));
    const QString text = Win1251ToQString(bytes);
    const QString expected = reference::Decode(bytes);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.isNull(), expected.isNull());
    EXPECT_EQ(Win1251ToUtf8(bytes), expected.toUtf8().toStdString());
}

// The UTF-8 fragments the random tests join: valid and broken sequences, the first 13 of
// them fitting.
const std::vector<std::string>& Utf8Fragments()
{
    static const std::vector<std::string> fragments = {
        "a", "Hello world 0123", " ", "\r\n", std::string(1, '\0'), "\xD0\x96", "\xD1\x8F",
        "\xD0\x81", "\xC2\xA0", "\xC2\x98", "\xE2\x80\x94", "\xE2\x84\x96", "\xE2\x82\xAC",
        "\xD0", "\xE2\x80", "\x80", "\xBF", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80",
        "\xF0\x9F\x98\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xEF\xBB\xBF", "\xE4\xB8\x80",
        "\xC2\x80", "\xE2\x80\x8B", "\xC3\xA9", "\xF7\xBF\xBF\xBF", "\xC1\x81",
    };
    return fragments;
}

} // namespace

TEST(CodePageTable, EveryByteDecodesAsQtsConverterDoes)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        ExpectSameDecoding(std::string(1, char(b)));
        all += char(b);
    }
    ExpectSameDecoding(all);
    ExpectSameDecoding(std::string());
    // The bytes the header singles out.
    EXPECT_EQ(Win1251ToQString(std::string(1, '\x98')), QString(QChar(0x98)));
    EXPECT_EQ(Win1251ToQString(std::string(1, '\0')), QString(QChar(0)));
    EXPECT_EQ(Win1251ToUtf8(std::string("\0\x98", 2)), std::string("\0\xC2\x98", 3));
}

TEST(CodePageTable, EveryCodePointEncodesAsQtsConverterDoes)
{
    // One converter for each character, as in the reference (resetState does not make a
    // converter that has failed usable again); the naming, which takes the reference two
    // more, follows from the text alone.
    int fitting = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        QString text; // lone surrogates as single units
        if (c < 0x10000) {
            text = QString(QChar(char16_t(c)));
        } else {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        }
        QStringEncoder oracle(reference::kCodePage, QStringConverter::Flag::Stateless);
        const QByteArray bytes = oracle.encode(text);
        Outcome expected;
        if (oracle.hasError()) {
            // A misfit alone is named as toUcs4 reads it (a lone surrogate is U+FFFD).
            expected.Raised = true;
            expected.Character = text.toUcs4().front();
            expected.Message = reference::Message(expected.Character);
        } else {
            expected.Bytes = bytes.toStdString();
            ++fitting;
        }
        ASSERT_EQ(Attempt([&] { return QStringToWin1251(text); }), expected) << unsigned(c);
        ASSERT_EQ(FirstUnencodable(text), expected.Raised ? expected.Character : 0)
            << unsigned(c);
    }
    EXPECT_EQ(fitting, 256);
}

TEST(CodePageTable, MisfitsInContextAreNamedAsBefore)
{
    const char16_t feff = 0xFEFF;
    const QString cases[] = {
        Units({}),
        Units({u'a', 0x4E00, u'b'}),
        Units({0x0416, 0x4E00, 0x20AC, 0xFFFD}),
        // U+FEFF fits nowhere and is named where it stands.
        Units({feff}),
        Units({0xD800}),
        Units({0xDFFF}),
        Units({u'a', feff}),
        Units({0, feff}),
        Units({feff, u'a'}),
        Units({feff, 0x4E00}),
        Units({u'x', feff, feff, 0x0080}),
        Units({0x0410, feff}),
        // Surrogates: a pair is one character, a lone half is U+FFFD.
        Units({0xD83D, 0xDE00}),
        Units({u'a', 0xD800}),
        Units({0xDC00, u'a'}),
        Units({0xD800, 0xD800, 0xDC00}),
        Units({feff, 0xDBFF}),
        Units({feff, 0xD83D, 0xDE00}),
        Units({0xDFFF, 0xD800}),
        // Long texts, so that the misfit lies past the runs taken eight at a time.
        QString(40, QChar(u'a')) + QChar(0x4E00),
        QString(17, QChar(0x0416)) + QChar(feff) + QString(9, QChar(u'z')),
    };
    for (const QString& text : cases)
        ExpectSameEncoding(text);
    // The cases the earlier code got wrong.
    EXPECT_EQ(FirstUnencodable(Units({u'a', feff})), char32_t(0xFEFF));
    EXPECT_EQ(FirstUnencodable(Units({0, feff})), char32_t(0xFEFF));
    EXPECT_EQ(FirstUnencodable(Units({feff, 0x4E00})), char32_t(0xFEFF));
    EXPECT_EQ(Attempt([&] { return QStringToWin1251(Units({u'a', feff})); }).Character, char32_t(0xFEFF));
}

TEST(CodePageTable, RandomTextsEncodeAsBefore)
{
    // Units drawn from the ones that matter: ASCII, the table's characters, and misfits.
    const char16_t pool[] = {
        u'a', u'Z', u' ', u'\r', u'\n', 0, 0x7F, 0x0098, 0x00A0, 0x0401, 0x0410, 0x044F, 0x0451,
        0x0491, 0x2013, 0x2116, 0x2122, 0x20AC, 0x0080, 0x00FF, 0x0400, 0x4E00, 0xFEFF, 0xFFFD,
        0xFFFE, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
    };
    std::mt19937 random(1251);
    for (int round = 0; round < 4000; ++round) {
        const int length = int(random() % 40);
        const bool clean = round % 2 == 0; // half of them from the fitting units only
        QString text;
        for (int i = 0; i < length; ++i)
            text.append(QChar(pool[random() % (clean ? 18 : std::size(pool))]));
        ExpectSameEncoding(text);
        ExpectSameUtf8Encoding(text.toUtf8().toStdString());
    }
}

TEST(CodePageUtf8, DirectConversionsMatchTheQStringPath)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    const std::string cases[] = {
        "",
        "plain ASCII, long enough for several runs of sixteen bytes\r\n",
        "Привет, мир! Ёжик «ёлка» — №5 €",
        std::string("a\0b", 3),
        "\xC2\x98",                      // U+0098 stands for the byte 0x98
        "line\r\nline\r\n",
        Win1251ToQString(everyByte).toUtf8().toStdString(),
        everyByte,                       // as UTF-8: mostly malformed
        "\xD0",                          // truncated two-byte sequence
        "\xE2\x80",                      // truncated three-byte sequence
        "\xD0\x96\xE2",                  // truncated at the very end
        "\x80",                          // stray continuation byte
        "\xC0\x80",                      // overlong NUL
        "\xC1\xBF",                      // overlong DEL
        "\xE0\x80\xB0",                  // overlong '0'
        "\xE0\x90\x96",                  // overlong Ж
        "\xF0\x82\x82\xAC",              // overlong €
        "\xED\xA0\x80",                  // U+D800 in UTF-8
        "\xED\xBF\xBF",                  // U+DFFF in UTF-8
        "\xED\xA0\xBD\xED\xB8\x80",      // a surrogate pair in UTF-8
        "\xF0\x9F\x98\x80",              // U+1F600
        "\xF4\x90\x80\x80",              // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\xFE\xFF",
        "\xE4\xB8\x80",                  // U+4E00
        "\xEF\xBF\xBD",                  // U+FFFD itself
        "\xEF\xBB\xBF" "A",              // a leading byte order mark is dropped
        "A\xEF\xBB\xBF",                 // one further on is a misfit
        "\xEF\xBB\xBF\xEF\xBB\xBF",
        "\xEF\xBB\xBF\xE4\xB8\x80",
        "\xE2\x82",                      // € cut short
        "\xE2\x82\xAC\xE2\x84\xA2",      // € ™
        "\xE2\x80\x8B",                  // U+200B, in the 0xE2 block but not the table
        "\xD1\x91\xD0",                  // ё, then a lone lead byte
        "\xC2\x80",                      // U+0080: no byte for it
        std::string(31, 'x') + "\xD0\x96" + std::string(17, 'y') + "\xFF",
    };
    for (const std::string& utf8 : cases)
        ExpectSameUtf8Encoding(utf8);
    for (const std::string& bytes : cases)
        ExpectSameDecoding(bytes);
}

TEST(CodePageUtf8, RandomBytesMatchTheQStringPath)
{
    // Fragments of valid and broken UTF-8, joined at random.
    const std::vector<std::string>& fragments = Utf8Fragments();
    std::mt19937 random(0x1251);
    for (int round = 0; round < 4000; ++round) {
        const int pieces = int(random() % 24);
        const bool clean = round % 2 == 0; // half of them from the fitting fragments only
        std::string utf8;
        for (int i = 0; i < pieces; ++i)
            utf8 += fragments[random() % (clean ? 13 : fragments.size())];
        ExpectSameUtf8Encoding(utf8);

        std::string bytes(random() % 70, '\0');
        for (char& b : bytes)
            b = char(random() % 3 == 0 ? 'a' + random() % 26 : random() % 256);
        ExpectSameDecoding(bytes);
    }
}

TEST(CodePageUtf8, JoinedWithCrLfAsTheWholeTextsLinesAre)
{
    // Against the whole text converted, then split at its line ends and joined with CR LF;
    // a text that cannot be converted raises as the whole text does.
    const auto& fragments = Utf8Fragments();
    const char* lineEnds[] = {"\n", "\r", "\r\n", "\n\r", "\r\r\n"};
    std::mt19937 random(0x2251);
    for (int round = 0; round < 3000; ++round) {
        const bool clean = round % 2 == 0;
        std::string utf8;
        for (int i = int(random() % 24); i > 0; --i)
            utf8 += random() % 4 == 0 ? lineEnds[random() % std::size(lineEnds)]
                                      : fragments[random() % (clean ? 13 : fragments.size())];
        std::string expected, got;
        std::vector<size_t> expectedStarts{0}, starts{7};
        bool expectedThrows = false, gotThrows = false;
        try {
            const std::string bytes = Utf8ToWin1251(utf8);
            for (size_t k = 0; k < bytes.size(); ++k) {
                if (bytes[k] != '\r' && bytes[k] != '\n') {
                    expected += bytes[k];
                    continue;
                }
                if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')
                    ++k;
                expected += "\r\n";
                expectedStarts.push_back(expected.size());
            }
        } catch (const ECodePage&) {
            expectedThrows = true;
        }
        // In one pass, and in pieces of a few bytes each on threads of their own.
        for (const size_t pieceBytes : {size_t(0), size_t(1) + random() % 16}) {
            gotThrows = false;
            try {
                got = pieceBytes == 0 ? Utf8ToWin1251CrLf(utf8, starts) : Utf8ToWin1251CrLfInPieces(utf8, starts, pieceBytes);
            } catch (const ECodePage& e) {
                gotThrows = true;
                std::string expectedMessage;
                try {
                    Utf8ToWin1251(utf8);
                } catch (const ECodePage& whole) {
                    expectedMessage = whole.what();
                }
                ASSERT_EQ(e.what(), expectedMessage) << Hex(utf8);
            }
            ASSERT_EQ(gotThrows, expectedThrows) << Hex(utf8);
            if (!expectedThrows) {
                ASSERT_EQ(Hex(got), Hex(expected)) << Hex(utf8) << " in pieces of " << pieceBytes;
                ASSERT_EQ(starts, expectedStarts) << Hex(utf8) << " in pieces of " << pieceBytes;
            }
        }
    }
}

TEST(CodePageLengths, EachByteAndEachTextTakeTheirUtf8Length)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        EXPECT_EQ(size_t(Utf8LengthOf(char(b))), Win1251ToUtf8(one).size()) << b;
        everyByte += one;
    }
    EXPECT_EQ(Utf8LengthOf('a'), 1);
    EXPECT_EQ(Utf8LengthOf('\xC6'), 2);  // Ж
    EXPECT_EQ(Utf8LengthOf('\x88'), 3);  // €
    std::mt19937 random(1251);
    for (int round = 0; round < 2000; ++round) {
        // Long ASCII runs too, so that the runs of sixteen are passed over and cut short.
        std::string bytes(random() % 70, '\0');
        for (char& b : bytes)
            b = char(random() % 4 != 0 ? 'a' + random() % 26 : random() % 256);
        EXPECT_EQ(Utf8Length(bytes), Win1251ToUtf8(bytes).size()) << Hex(bytes);
    }
    EXPECT_EQ(Utf8Length(everyByte), Win1251ToUtf8(everyByte).size());
    EXPECT_EQ(Utf8Length(""), 0u);
}

TEST(CodePageCase, EveryByteLowersAsItsCharacterDoes)
{
    int letters = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        const std::string lower = QStringToWin1251(Win1251ToQString(one).toLower());
        EXPECT_EQ(Win1251Lower((unsigned char)b), (unsigned char)lower[0]) << b;
        EXPECT_EQ(Win1251LowerTable()[b], Win1251Lower((unsigned char)b));
        letters += Win1251Lower((unsigned char)b) != b;
    }
    // The Latin capitals, А..Я, and Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ.
    EXPECT_EQ(letters, 26 + 32 + 15);
}

TEST(CodePageScan, EditorLinesReadAsTheHighlighterReadThem)
{
    struct Case {
        std::string Utf8;
        std::string Bytes;
        std::vector<int> Starts;
    };
    const Case cases[] = {
        {"", "", {0}},
        {"go", "go", {0, 1, 2}},
        {"\xD0\x96\xD1\x8F", "\xC6\xFF", {0, 2, 4}},           // Жя
        {"\xE2\x82\xAC!", "\x88!", {0, 3, 4}},                  // €
        {"\xC2\x98", "\x98", {0, 2}},                            // U+0098 is the byte 0x98
        {"\xC3\xA9", "?", {0, 2}},                               // é has no byte
        {"\xE4\xB8\x80", "?", {0, 3}},                           // U+4E00
        {"\xF0\x9F\x98\x80x", "?x", {0, 4, 5}},                 // beyond U+FFFF: one character
        {"\xC1\x81", "A", {0, 2}},                               // an overlong form as it stands
        {"\xED\xA0\x80", "?", {0, 3}},                           // a surrogate
        {"\x80\xBF", "??", {0, 1, 2}},                           // stray continuation bytes
        {"\xD0", "?", {0, 1}},                                   // cut short at the end
        {"\xE2\x82x", "??x", {0, 1, 2, 3}},                      // cut short before ASCII
        {"\xF8\x88\x80\x80\x80", "?????", {0, 1, 2, 3, 4, 5}},
        {std::string("a\0b", 3), std::string("a\0b", 3), {0, 1, 2, 3}},
        {"\r\n", "\r\n", {0, 1, 2}},
    };
    std::string bytes;
    std::vector<int> starts;
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.Utf8));
        Utf8ToWin1251ForScan(c.Utf8, bytes, starts);
        EXPECT_EQ(Hex(bytes), Hex(c.Bytes));
        EXPECT_EQ(starts, c.Starts);
        // Character by character, as the scanners that read the editor's bytes take them.
        std::string one;
        for (size_t k = 0, length = 0; k < c.Utf8.size(); k += length)
            one += char(Utf8ScanByte(c.Utf8.data(), c.Utf8.size(), k, length));
        EXPECT_EQ(Hex(one), Hex(c.Bytes));
    }

    // Against the highlighter's earlier decoder, the buffers kept from text to text.
    const auto& fragments = Utf8Fragments();
    std::mt19937 random(0x1251);
    std::string expectedBytes;
    std::vector<int> expectedStarts;
    for (int round = 0; round < 4000; ++round) {
        std::string utf8;
        for (int i = int(random() % 24); i > 0; --i)
            utf8 += fragments[random() % fragments.size()];
        if (round % 3 == 0)
            utf8.insert(random() % (utf8.size() + 1), std::string(random() % 40, 'x'));
        reference::ScanUtf8(utf8, expectedBytes, expectedStarts);
        Utf8ToWin1251ForScan(utf8, bytes, starts);
        ASSERT_EQ(Hex(bytes), Hex(expectedBytes)) << Hex(utf8);
        ASSERT_EQ(starts, expectedStarts) << Hex(utf8);
    }
    // Every byte's character as the editor holds it, in one line.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    Utf8ToWin1251ForScan(Win1251ToUtf8(everyByte), bytes, starts);
    EXPECT_EQ(Hex(bytes), Hex(everyByte));
    EXPECT_EQ(starts.size(), 257u);
}

TEST(CodePageScan, Latin1BytesReadAsTheirCharacters)
{
    std::string latin1;
    for (int b = 0; b < 256; ++b)
        latin1 += char(b);
    std::string bytes;
    std::vector<int> starts;
    Latin1ToWin1251ForScan(latin1, bytes, starts);
    ASSERT_EQ(bytes.size(), 256u);
    ASSERT_EQ(starts.size(), 257u);
    for (int b = 0; b < 256; ++b) {
        const QString character = QString(QChar(char16_t(b)));
        const char expected = FirstUnencodable(character) == 0 ? QStringToWin1251(character)[0] : '?';
        EXPECT_EQ(bytes[size_t(b)], expected) << b;
        EXPECT_EQ(starts[size_t(b)], b);
    }
    EXPECT_EQ(starts[256], 256);
    Latin1ToWin1251ForScan("ok", bytes, starts);
    EXPECT_EQ(bytes, "ok");
    EXPECT_EQ(starts, (std::vector<int>{0, 1, 2}));
}
