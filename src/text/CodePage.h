#pragma once
// The one pair of conversions between the model's Windows-1251 bytes and Qt's Unicode.
#include <QString>
#include <stdexcept>
#include <string>

// A character that Windows-1251 cannot hold.
class ECodePage : public std::runtime_error {
public:
    ECodePage(const std::string& message, char32_t character)
        : std::runtime_error(message), Character(character) {}
    char32_t Character;
};

// Lossless for all 256 byte values (0x98 maps to U+0098, NUL stays NUL).
QString Win1251ToQString(const std::string& bytes);

// Raises ECodePage naming the first character that Windows-1251 cannot hold.
std::string QStringToWin1251(const QString& text);

// The first character of text that Windows-1251 cannot hold, or 0 when every one fits.
char32_t FirstUnencodable(const QString& text);
