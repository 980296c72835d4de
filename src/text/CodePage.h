#pragma once
// The conversions between the model's Windows-1251 bytes and Unicode (Qt's UTF-16, or
// UTF-8 for the editor), done with our own tables.
#include <QString>
#include <stdexcept>
#include <string>
#include <string_view>

// A character that Windows-1251 cannot hold.
class ECodePage : public std::runtime_error {
public:
    ECodePage(const std::string& message, char32_t character)
        : std::runtime_error(message), Character(character) {}
    char32_t Character;
};

// Lossless for all 256 byte values (0x98, undefined in Windows-1251, maps to U+0098; NUL
// stays NUL). An empty input gives an empty, not a null, QString.
QString Win1251ToQString(const std::string& bytes);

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
