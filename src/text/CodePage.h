#pragma once
// What the program knows of Windows-1251, the code page of the model's bytes: the
// conversions to and from Unicode (Qt's UTF-16, or UTF-8 for the editor), the UTF-8
// lengths and the letter case of its bytes, all from our own tables. No other unit converts.
#include <QString>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A character that Windows-1251 cannot hold.
class ECodePage : public std::runtime_error {
public:
    ECodePage(const std::string& message, char32_t character)
        : std::runtime_error(message), Character(character) {}
    char32_t Character;
};

// The message that names a character Windows-1251 cannot hold, the one ECodePage carries
// and the editor shows when it refuses the character.
std::string UnencodableMessage(char32_t character);

// Lossless for all 256 byte values (0x98, undefined in Windows-1251, maps to U+0098; NUL
// stays NUL). An empty input gives an empty, not a null, QString.
QString Win1251ToQString(std::string_view bytes);

// The exact inverse of Win1251ToQString: each of the 256 characters it can give becomes its
// byte again, and no other character is accepted. Raises ECodePage naming the character
// that FirstUnencodable gives.
std::string QStringToWin1251(const QString& text);

// The first character of text that Windows-1251 cannot hold, or 0 when every one fits. A
// lone surrogate counts as U+FFFD.
char32_t FirstUnencodable(const QString& text);

// Win1251ToQString(bytes).toUtf8(), without the UTF-16 step.
std::string Win1251ToUtf8(std::string_view bytes);

// QStringToWin1251(QString::fromUtf8(utf8)), without the UTF-16 step, raising the same
// ECodePage. The text is read as QString::fromUtf8 reads it: a malformed sequence becomes
// U+FFFD, a byte order mark at the very start is dropped.
std::string Utf8ToWin1251(std::string_view utf8);

// The lines of utf8 (each CR, LF and CR LF ends one) in Windows-1251, joined with CR LF, in
// one pass; lineStarts is refilled with where each line starts in the result. The same
// bytes and the same ECodePage as Utf8ToWin1251 of the whole text.
std::string Utf8ToWin1251CrLf(std::string_view utf8, std::vector<size_t>& lineStarts);

// The same, a long text converted in pieces of about pieceBytes on a few threads at once.
std::string Utf8ToWin1251CrLfInPieces(std::string_view utf8, std::vector<size_t>& lineStarts,
                                      size_t pieceBytes = size_t(4) << 20);

// How many bytes of UTF-8 the character of one Windows-1251 byte takes (1 to 3), for walks
// that go byte by byte between the model's text and the editor's.
int Utf8LengthOf(char byte);

// Win1251ToUtf8(bytes).size(), without making it.
size_t Utf8Length(std::string_view bytes);

// For each Windows-1251 byte, indexed by it, the byte of its character's small letter
// (Latin and Cyrillic capitals), or the byte itself: a table for the loops that fold case
// byte by byte.
const unsigned char* Win1251LowerTable();

inline unsigned char Win1251Lower(unsigned char byte)
{
    return Win1251LowerTable()[byte];
}

// A line of the editor's UTF-8 as the scanners read it: one Windows-1251 byte for each
// character, '?' for one that the code page cannot hold, and starts[k] the offset in utf8
// where character k begins, with utf8.size() after the last. A sequence is read by its
// shape alone (an overlong form or a surrogate decodes as it stands); a byte that starts
// none is one character, as the editor shows it. bytes and starts are refilled, so that a
// caller that keeps them allocates only for a line longer than any before.
void Utf8ToWin1251ForScan(std::string_view utf8, std::string& bytes, std::vector<int>& starts);
// One character of that reading: the byte of the character of the editor's UTF-8 that
// starts at in[k] (k < size), length set to the bytes it takes.
unsigned char Utf8ScanByteBeyondAscii(const char* in, size_t size, size_t k, size_t& length);
inline unsigned char Utf8ScanByte(const char* in, size_t size, size_t k, size_t& length)
{
    const auto b = static_cast<unsigned char>(in[k]);
    if (b < 0x80) {
        length = 1;
        return b;
    }
    // The letters А..я, most of a Russian text, read here: U+0410..U+044F are 0xC0..0xFF.
    if (k + 1 < size) {
        const auto c = static_cast<unsigned char>(in[k + 1]);
        if ((b == 0xD0 && c >= 0x90 && c <= 0xBF) || (b == 0xD1 && c >= 0x80 && c <= 0x8F)) {
            length = 2;
            return static_cast<unsigned char>((((b & 0x1F) << 6) | (c & 0x3F)) - 0x410 + 0xC0);
        }
    }
    return Utf8ScanByteBeyondAscii(in, size, k, length);
}

// Whether that reading takes a sequence of utf8 for an ASCII character other than '?' (a
// form longer than the character needs). Only then does a scanner that reads the UTF-8
// itself, passing over the bytes of other characters, read it otherwise.
bool Utf8ScanHasLongAscii(std::string_view utf8);

// The same for an editor that holds its text one byte a character (Latin-1).
void Latin1ToWin1251ForScan(std::string_view latin1, std::string& bytes, std::vector<int>& starts);
