#include "text/CodePage.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Bytes 0x80..0xFF; 0x00..0x7F are ASCII. 0x98 has no character in Windows-1251 and is
// kept as the C1 control U+0098, so that every byte comes back unchanged.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// All 256 bytes to UTF-16.
struct DecodeTable {
    char16_t Unit[256];
};

constexpr DecodeTable MakeDecodeTable()
{
    DecodeTable t{};
    for (int b = 0; b < 128; ++b)
        t.Unit[b] = char16_t(b);
    for (int b = 0; b < 128; ++b)
        t.Unit[128 + b] = kHigh[b];
    return t;
}

constexpr DecodeTable kDecode = MakeDecodeTable();

// The UTF-8 form of each byte's character: its length and up to three bytes, padded
// with zeros to four.
struct Utf8Table {
    unsigned char Length[256];
    unsigned char Bytes[256][4];
};

constexpr Utf8Table MakeUtf8Table()
{
    Utf8Table t{};
    for (int b = 0; b < 256; ++b) {
        const unsigned c = kDecode.Unit[b];
        if (c < 0x80) {
            t.Length[b] = 1;
            t.Bytes[b][0] = (unsigned char)c;
        } else if (c < 0x800) {
            t.Length[b] = 2;
            t.Bytes[b][0] = (unsigned char)(0xC0 | (c >> 6));
            t.Bytes[b][1] = (unsigned char)(0x80 | (c & 0x3F));
        } else {
            t.Length[b] = 3;
            t.Bytes[b][0] = (unsigned char)(0xE0 | (c >> 12));
            t.Bytes[b][1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            t.Bytes[b][2] = (unsigned char)(0x80 | (c & 0x3F));
        }
    }
    return t;
}

constexpr Utf8Table kUtf8 = MakeUtf8Table();

// UTF-16 unit to byte, two levels: the unit's high byte picks a row of 256 cells, each
// cell holding kFits plus the byte, or 0 when the unit has none. The characters lie in
// the blocks U+00xx, U+04xx, U+20xx and U+21xx, one row each; every other block shares
// row 0, which is all zeros.
constexpr unsigned kFits = 0x100;

struct EncodeTable {
    unsigned char Page[256];
    std::uint16_t Cell[5][256];
};

constexpr EncodeTable MakeEncodeTable()
{
    EncodeTable t{};
    int pages = 1;
    for (int b = 0; b < 256; ++b) {
        const unsigned c = kDecode.Unit[b];
        const unsigned high = c >> 8;
        if (t.Page[high] == 0)
            t.Page[high] = (unsigned char)pages++;
        t.Cell[t.Page[high]][c & 0xFF] = std::uint16_t(kFits | unsigned(b));
    }
    return t;
}

constexpr EncodeTable kEncode = MakeEncodeTable();

// kFits plus the byte for a UTF-16 unit, 0 when Windows-1251 has none for it. A block
// of units fits when all of them, and'ed together, keep kFits.
inline unsigned Lookup(char16_t unit)
{
    return kEncode.Cell[kEncode.Page[unit >> 8]][unit & 0xFF];
}

// The small letter of each byte's character, as a byte: the capitals of the table are the
// Latin ones, А..Я, the Cyrillic ones of U+0400..U+040F (their small letters lie 0x50 on)
// and Ґ.
constexpr unsigned SmallLetterOf(unsigned c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x0490)
        return 0x0491;
    return c;
}

struct LowerTable {
    unsigned char Byte[256];
};

constexpr LowerTable MakeLowerTable()
{
    LowerTable t{};
    for (int b = 0; b < 256; ++b) {
        const unsigned small = SmallLetterOf(kDecode.Unit[b]);
        t.Byte[b] = (unsigned char)(kEncode.Cell[kEncode.Page[small >> 8]][small & 0xFF] & 0xFF);
    }
    return t;
}

constexpr bool EverySmallLetterFits()
{
    for (int b = 0; b < 256; ++b) {
        const unsigned small = SmallLetterOf(kDecode.Unit[b]);
        if (kEncode.Cell[kEncode.Page[small >> 8]][small & 0xFF] == 0)
            return false;
    }
    return true;
}
static_assert(EverySmallLetterFits(), "each capital's small letter is in the code page too");

constexpr LowerTable kLower = MakeLowerTable();

constexpr std::uint64_t kHighBits8 = 0x8080808080808080ull;   // 8 bytes, any above 0x7F
constexpr std::uint64_t kHighBits16 = 0xFF80FF80FF80FF80ull;  // 4 units, any above 0x7F

inline std::uint64_t Load64(const void* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether the 16 bytes at p are all ASCII.
inline bool Ascii16(const unsigned char* p)
{
    return ((Load64(p) | Load64(p + 8)) & kHighBits8) == 0;
}

// Whether the 8 units at p are all ASCII.
inline bool Ascii8(const char16_t* p)
{
    return ((Load64(p) | Load64(p + 4)) & kHighBits16) == 0;
}

[[noreturn]] void RaiseUnencodable(char32_t bad)
{
    throw ECodePage(UnencodableMessage(bad), bad);
}

// Encodes units into out (room for size bytes); false when some unit has no byte.
bool EncodeUnits(const char16_t* in, size_t size, char* out)
{
    unsigned fits = kFits;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        if (Ascii8(in + i)) {
            for (size_t k = 0; k < 8; ++k)
                out[i + k] = char(in[i + k]);
            continue;
        }
        for (size_t k = 0; k < 8; ++k) {
            const unsigned v = Lookup(in[i + k]);
            fits &= v;
            out[i + k] = char(v);
        }
    }
    for (; i < size; ++i) {
        const unsigned v = Lookup(in[i]);
        fits &= v;
        out[i] = char(v);
    }
    return fits != 0;
}

// One character of UTF-8 at in[i] (i < size) in the forms the table can hold: kFits plus
// its byte, or 0 when it is malformed or not of those forms; i moves past it.
unsigned ReadOne(const unsigned char* in, size_t size, size_t& i)
{
    const unsigned b = in[i];
    if (b < 0x80) {
        i += 1;
        return Lookup(char16_t(b));
    }
    if (b - 0xC2 < 0x1E && i + 1 < size && (in[i + 1] & 0xC0) == 0x80) {
        const unsigned unit = ((b & 0x1F) << 6) | (in[i + 1] & 0x3F);
        i += 2;
        return Lookup(char16_t(unit));
    }
    // Lead byte 0xE2: U+2000..U+2FFF, which holds the dashes, quotes, the euro and the like.
    if (b == 0xE2 && i + 2 < size && (in[i + 1] & 0xC0) == 0x80 && (in[i + 2] & 0xC0) == 0x80) {
        const unsigned unit = 0x2000 | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        i += 3;
        return Lookup(char16_t(unit));
    }
    return 0;
}

inline bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// One character of the editor's UTF-8 at in[k] (k < size) as the scanners read it: its byte,
// or '?' when the code page has none; length is set to the bytes it takes. A sequence is
// read by its shape alone (an overlong form or a surrogate is decoded as it stands); a byte
// that starts none is one character.
unsigned char ScanOne(const unsigned char* in, size_t size, size_t k, size_t& length)
{
    const unsigned b = in[k];
    unsigned code = 0xFFFD;
    length = 1;
    if ((b & 0xE0) == 0xC0 && k + 1 < size && IsContinuation(in[k + 1])) {
        code = ((b & 0x1F) << 6) | (in[k + 1] & 0x3F);
        length = 2;
    } else if ((b & 0xF0) == 0xE0 && k + 2 < size && IsContinuation(in[k + 1])
               && IsContinuation(in[k + 2])) {
        code = ((b & 0x0F) << 12) | ((in[k + 1] & 0x3F) << 6) | (in[k + 2] & 0x3F);
        length = 3;
    } else if ((b & 0xF8) == 0xF0 && k + 3 < size && IsContinuation(in[k + 1])
               && IsContinuation(in[k + 2]) && IsContinuation(in[k + 3])) {
        length = 4; // beyond U+FFFF, beyond the code page
        return '?';
    }
    const unsigned v = Lookup(char16_t(code));
    return v != 0 ? (unsigned char)v : '?';
}

} // namespace

std::string UnencodableMessage(char32_t character)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(character));
    const QString shown = QString::fromUcs4(&character, 1);
    return "Символ \"" + shown.toStdString() + "\" (" + code + ") нельзя записать в кодировке Windows-1251";
}

QString Win1251ToQString(std::string_view bytes)
{
    const size_t size = bytes.size();
    if (size == 0)
        return QString(QLatin1StringView("")); // empty, not null
    QString text(qsizetype(size), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* out = reinterpret_cast<char16_t*>(text.data());
    size_t i = 0;
    while (i + 16 <= size) {
        if (Ascii16(in + i)) {
            for (size_t k = 0; k < 16; ++k)
                out[i + k] = in[i + k];
        } else {
            for (size_t k = 0; k < 16; ++k)
                out[i + k] = kDecode.Unit[in[i + k]];
        }
        i += 16;
    }
    for (; i < size; ++i)
        out[i] = kDecode.Unit[in[i]];
    return text;
}

char32_t FirstUnencodable(const QString& text)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const size_t size = size_t(text.size());
    size_t i = 0;
    while (i < size) {
        // Blocks that fit whole are passed over without a branch for each unit.
        if (i + 16 <= size) {
            unsigned fits = kFits;
            for (size_t k = 0; k < 16; ++k)
                fits &= Lookup(units[i + k]);
            if (fits != 0) {
                i += 16;
                continue;
            }
        }
        const size_t stop = i + 16 < size ? i + 16 : size;
        for (; i < stop; ++i) {
            const char16_t u = units[i];
            if (Lookup(u) != 0)
                continue;
            if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
                return QChar::surrogateToUcs4(u, units[i + 1]);
            if (QChar::isSurrogate(u))
                return 0xFFFD; // a lone half of a pair reads as the replacement character
            return u; // U+FEFF too: it is a character like any other here
        }
    }
    return 0;
}

std::string QStringToWin1251(const QString& text)
{
    const size_t size = size_t(text.size());
    std::string bytes(size, '\0');
    if (!EncodeUnits(reinterpret_cast<const char16_t*>(text.constData()), size, bytes.data()))
        RaiseUnencodable(FirstUnencodable(text));
    return bytes;
}

int Utf8LengthOf(char byte)
{
    return kUtf8.Length[(unsigned char)byte];
}

size_t Utf8Length(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t length = size;
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        if (Ascii16(in + i))
            continue;
        for (size_t k = 0; k < 16; ++k)
            length += kUtf8.Length[in[i + k]] - 1u;
    }
    for (; i < size; ++i)
        length += kUtf8.Length[in[i]] - 1u;
    return length;
}

const unsigned char* Win1251LowerTable()
{
    return kLower.Byte;
}

std::string Win1251ToUtf8(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();

    // The exact length first, so that the result is allocated once and holds no slack.
    const size_t length = Utf8Length(bytes);

    // Each character is written as four bytes and the output moves on by its length, so
    // that the loop has no branch for each byte; the three bytes of room this needs past
    // the end are cut off again.
    std::string utf8(length + 3, '\0');
    auto* out = reinterpret_cast<unsigned char*>(utf8.data());
    size_t i = 0;
    while (i < size) {
        if (i + 16 <= size && Ascii16(in + i)) {
            std::memcpy(out, in + i, 16);
            out += 16;
            i += 16;
            continue;
        }
        const size_t stop = i + 16 < size ? i + 16 : size;
        for (; i < stop; ++i) {
            const unsigned char b = in[i];
            std::memcpy(out, kUtf8.Bytes[b], 4);
            out += kUtf8.Length[b];
        }
    }
    utf8.resize(length);
    return utf8;
}

std::string Utf8ToWin1251(std::string_view utf8)
{
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    std::string bytes(size, '\0'); // never more bytes than UTF-8 bytes
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    size_t n = 0;
    size_t i = 0;
    while (i < size) {
        if (in[i] < 0x80 && i + 16 <= size && Ascii16(in + i)) {
            std::memcpy(out + n, in + i, 16);
            n += 16;
            i += 16;
            continue;
        }
        const unsigned v = ReadOne(in, size, i);
        if (v == 0) {
            // Malformed, or of a form or a character the table does not hold: the whole
            // text goes by Qt's own reading of it, which also names the misfit.
            return QStringToWin1251(QString::fromUtf8(utf8.data(), qsizetype(size)));
        }
        out[n++] = (unsigned char)v;
    }
    bytes.resize(n);
    return bytes;
}

std::string Utf8ToWin1251CrLf(std::string_view utf8, std::vector<size_t>& lineStarts)
{
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    lineStarts.assign(1, 0);
    // A line end takes at most two bytes more than it did.
    const size_t ends = size_t(std::count(utf8.begin(), utf8.end(), '\n') + std::count(utf8.begin(), utf8.end(), '\r'));
    lineStarts.reserve(ends + 1);
    std::string joined;
    joined.resize(size + ends);
    auto* out = reinterpret_cast<unsigned char*>(joined.data());
    size_t n = 0;
    size_t i = 0;
    while (i < size) {
        const unsigned b = in[i];
        if (b < 0x80) {
            // Eight bytes of ASCII at a time while none of them ends a line.
            if (i + 8 <= size) {
                std::uint64_t w;
                std::memcpy(&w, in + i, 8);
                constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
                const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
                if (!(w & kHigh) && !hasZero(w ^ (kOnes * '\r')) && !hasZero(w ^ (kOnes * '\n'))) {
                    std::memcpy(out + n, in + i, 8);
                    n += 8;
                    i += 8;
                    continue;
                }
            }
            if (b == '\r' || b == '\n') {
                out[n++] = '\r';
                out[n++] = '\n';
                i += (b == '\r' && i + 1 < size && in[i + 1] == '\n') ? 2 : 1;
                lineStarts.push_back(n);
            } else {
                out[n++] = (unsigned char)b;
                ++i;
            }
            continue;
        }
        // The letters А..я, most of a Russian text: U+0410..U+044F are 0xC0..0xFF.
        if (i + 1 < size && (b == 0xD0 || b == 0xD1)) {
            const unsigned c = in[i + 1];
            if (b == 0xD0 ? (c >= 0x90 && c <= 0xBF) : (c >= 0x80 && c <= 0x8F)) {
                out[n++] = (unsigned char)((((b & 0x1F) << 6) | (c & 0x3F)) - 0x410 + 0xC0);
                i += 2;
                continue;
            }
        }
        const unsigned v = ReadOne(in, size, i);
        if (v == 0) {
            // What the one-pass reading does not hold goes the whole text's way, which also
            // names the misfit; its line ends are the same bytes.
            const std::string bytes = Utf8ToWin1251(utf8);
            joined.clear();
            lineStarts.assign(1, 0);
            for (size_t k = 0; k < bytes.size();) {
                const char c = bytes[k];
                if (c != '\r' && c != '\n') {
                    joined += c;
                    ++k;
                    continue;
                }
                joined += "\r\n";
                k += (c == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ? 2 : 1;
                lineStarts.push_back(joined.size());
            }
            return joined;
        }
        out[n++] = (unsigned char)v;
    }
    joined.resize(n);
    return joined;
}

std::string Utf8ToWin1251CrLfInPieces(std::string_view utf8, std::vector<size_t>& lineStarts,
                                      size_t pieceBytes)
{
    const size_t pieces = std::min<size_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                            utf8.size() / std::max<size_t>(pieceBytes, 1)});
    if (pieces < 2)
        return Utf8ToWin1251CrLf(utf8, lineStarts);
    // Each piece from a line start on: cut after a LF.
    std::vector<size_t> cuts{0};
    for (size_t k = 1; k < pieces; ++k) {
        const size_t lf = utf8.find('\n', k * (utf8.size() / pieces));
        if (lf != std::string_view::npos && lf + 1 > cuts.back() && lf + 1 < utf8.size())
            cuts.push_back(lf + 1);
    }
    cuts.push_back(utf8.size());
    const size_t n = cuts.size() - 1;
    // A piece that starts with a byte order mark would lose it, as a whole text does.
    for (size_t i = 1; i < n; ++i)
        if (utf8.substr(cuts[i], 3) == "\xEF\xBB\xBF")
            return Utf8ToWin1251CrLf(utf8, lineStarts);
    std::vector<std::string> texts(n);
    std::vector<std::vector<size_t>> starts(n);
    std::vector<char> failed(n, 0);
    const auto convert = [&](size_t i) {
        try {
            texts[i] = Utf8ToWin1251CrLf(utf8.substr(cuts[i], cuts[i + 1] - cuts[i]), starts[i]);
        } catch (const ECodePage&) {
            failed[i] = 1;
        }
    };
    std::vector<std::thread> workers;
    for (size_t i = 1; i < n; ++i)
        workers.emplace_back(convert, i);
    convert(0);
    for (std::thread& worker : workers)
        worker.join();
    // The misfit that the whole text's conversion names is the first one of the text.
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        return Utf8ToWin1251CrLf(utf8, lineStarts);
    size_t total = 0, lines = 0;
    for (size_t i = 0; i < n; ++i) {
        total += texts[i].size();
        lines += starts[i].size();
    }
    std::string joined;
    joined.reserve(total);
    lineStarts.clear();
    lineStarts.reserve(lines);
    for (size_t i = 0; i < n; ++i) {
        // A piece's first line starts where the one before it ends.
        for (size_t k = i == 0 ? 0 : 1; k < starts[i].size(); ++k)
            lineStarts.push_back(joined.size() + starts[i][k]);
        joined += texts[i];
    }
    return joined;
}

void Utf8ToWin1251ForScan(std::string_view utf8, std::string& bytes, std::vector<int>& starts)
{
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    // Never more characters than bytes; cut to the count at the end.
    bytes.resize(size);
    starts.resize(size + 1);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    int* at = starts.data();
    size_t n = 0;
    size_t k = 0;
    while (k < size) {
        if (in[k] < 0x80) {
            if (k + 16 <= size && Ascii16(in + k)) {
                std::memcpy(out + n, in + k, 16);
                for (int j = 0; j < 16; ++j)
                    at[n + size_t(j)] = int(k) + j;
                n += 16;
                k += 16;
                continue;
            }
            at[n] = int(k);
            out[n++] = in[k++];
            continue;
        }
        size_t length;
        at[n] = int(k);
        out[n++] = ScanOne(in, size, k, length);
        k += length;
    }
    at[n] = int(size);
    bytes.resize(n);
    starts.resize(n + 1);
}

unsigned char Utf8ScanByteBeyondAscii(const char* in, size_t size, size_t k, size_t& length)
{
    return ScanOne(reinterpret_cast<const unsigned char*>(in), size, k, length);
}

bool Utf8ScanHasLongAscii(std::string_view utf8)
{
    // Two-byte forms of U+0000..U+007F lead with 0xC0 or 0xC1, three-byte ones with 0xE0
    // 0x80 or 0xE0 0x81; they are rare enough to be looked for with memchr.
    const char* const begin = utf8.data();
    const size_t size = utf8.size();
    if (std::memchr(begin, 0xC0, size) || std::memchr(begin, 0xC1, size))
        return true;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, 0xE0, size_t(begin + size - p))));) {
        ++p;
        if (p < begin + size && (static_cast<unsigned char>(*p) & 0xFE) == 0x80)
            return true;
    }
    return false;
}

void Latin1ToWin1251ForScan(std::string_view latin1, std::string& bytes, std::vector<int>& starts)
{
    const size_t size = latin1.size();
    bytes.resize(size);
    starts.resize(size + 1);
    for (size_t k = 0; k < size; ++k) {
        const unsigned v = Lookup(char16_t((unsigned char)latin1[k]));
        bytes[k] = v != 0 ? char(v) : '?';
        starts[k] = int(k);
    }
    starts[size] = int(size);
}
