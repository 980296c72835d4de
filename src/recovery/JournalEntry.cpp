/*
 * Turns a journal entry into bytes and back. Encoding writes a magic line, then fields and numbers
 * in a fixed order, then a hash of everything before it. Decoding takes them in that same order
 * from a shrinking view, compares the hash, and last checks the line count against the text. A
 * change to the order or keys on one side needs the same change on the other.
 */
#include "recovery/JournalEntry.h"

#include <charconv>
#include <cstdio>

const char* const JournalEntrySuffix = ".zjr";

namespace {
const std::string_view Magic = "ZIDE-RECOVERY 1\n";
// Larger than any text a person types; a length past it is a broken file, not a text.
constexpr uint64_t LongestField = uint64_t(1) << 32;

// The length goes before the bytes, so value may itself hold line ends: key "name" with value "ab"
// appends "name 2\nab\n".
void PutField(std::string& out, const char* key, std::string_view value)
{
    out += key;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out.append(value.data(), value.size());
    out += '\n';
}

void PutNumber(std::string& out, const char* key, uint64_t value)
{
    out += key;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}

std::string Hex(uint64_t value)
{
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", (unsigned long long)value);
    return buffer;
}

// Reads "key <number>\n" at the front of rest.
bool TakeNumber(std::string_view& rest, std::string_view key, uint64_t& value)
{
    if (rest.size() < key.size() + 1 || rest.substr(0, key.size()) != key || rest[key.size()] != ' ')
        return false;
    // From here a refusal leaves rest partly consumed, so callers give up on the whole entry.
    rest.remove_prefix(key.size() + 1);
    const size_t end = rest.find('\n');
    // 20 digits are enough for the largest uint64_t; from_chars refuses a value that overflows.
    if (end == std::string_view::npos || end == 0 || end > 20)
        return false;
    const char* first = rest.data();
    const auto [ptr, ec] = std::from_chars(first, first + end, value);
    if (ec != std::errc() || ptr != first + end)
        return false;
    rest.remove_prefix(end + 1);
    return true;
}

// Reads "key <length>\n<bytes>\n" at the front of rest.
bool TakeField(std::string_view& rest, std::string_view key, std::string& value)
{
    uint64_t length = 0;
    // The limit is tested before length + 1 is formed, which would wrap to 0 for the largest
    // uint64_t and pass the size test.
    if (!TakeNumber(rest, key, length) || length > LongestField || length + 1 > rest.size()
        || rest[size_t(length)] != '\n')
        return false;
    value.assign(rest.data(), size_t(length));
    rest.remove_prefix(size_t(length) + 1);
    return true;
}
} // namespace

uint64_t Fnv1a64(std::string_view bytes, uint64_t seed)
{
    uint64_t hash = seed;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string EncodeJournalEntry(const JournalEntry& entry)
{
    std::string out;
    out.reserve(entry.Text.size() + entry.ProjectFile.size() + entry.Name.size() + 160);
    out += Magic;
    PutField(out, "project", entry.ProjectFile);
    PutField(out, "title", entry.ProjectTitle);
    PutField(out, "name", entry.Name);
    PutNumber(out, "time", uint64_t(entry.TimeMs));
    PutNumber(out, "lines", entry.LineCount);
    PutField(out, "text", entry.Text);
    // The sum covers everything before it: a file cut anywhere, or changed, is refused.
    out += "sum " + Hex(Fnv1a64(out)) + "\n";
    return out;
}

std::optional<JournalEntry> DecodeJournalEntry(std::string_view bytes)
{
    if (bytes.substr(0, Magic.size()) != Magic)
        return std::nullopt;
    std::string_view rest = bytes.substr(Magic.size());
    JournalEntry entry;
    uint64_t time = 0;
    if (!TakeField(rest, "project", entry.ProjectFile) || !TakeField(rest, "title", entry.ProjectTitle)
        || !TakeField(rest, "name", entry.Name) || !TakeNumber(rest, "time", time)
        || !TakeNumber(rest, "lines", entry.LineCount) || !TakeField(rest, "text", entry.Text))
        return std::nullopt;
    // What was taken so far. rest must then equal the sum line exactly, so bytes after it are
    // refused too.
    const std::string_view summed = bytes.substr(0, bytes.size() - rest.size());
    const std::string sum = "sum " + Hex(Fnv1a64(summed)) + "\n";
    if (rest != sum)
        return std::nullopt;
    // A negative TimeMs is encoded as a value above INT64_MAX, so it is refused here.
    if (time > uint64_t(INT64_MAX) || entry.Name.empty())
        return std::nullopt;
    entry.TimeMs = int64_t(time);
    // The count says how the text splits into lines; one that does not is not this text's.
    if (entry.LineCount != JournalLineCount(entry.Text, entry.LineCount == 0))
        return std::nullopt;
    return entry;
}

uint64_t JournalLineCount(const std::string& text, bool noLines)
{
    if (text.empty())
        return noLines ? 0 : 1;
    uint64_t count = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF counts once: "a\r\nb" steps over the CR, counts at the LF and gives 2; "a\n" also
        // gives 2, its last line being empty.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            ++count;
    }
    return count;
}

TextLines JournalEntryLines(const JournalEntry& entry)
{
    if (entry.LineCount == 0)
        return TextLines{};
    if (entry.Text.empty())
        return TextLines{std::string()};
    return TextLines::Split(entry.Text, true);
}

std::string JournalEntryFileName(const std::string& projectKey, const std::string& name)
{
    // The + 1 takes in the key's terminating zero as a separator, so "ab" with "c" and "a" with
    // "bc" feed different bytes to the hash.
    const uint64_t hash = Fnv1a64(name, Fnv1a64(std::string_view(projectKey.data(), projectKey.size() + 1)));
    return Hex(hash) + JournalEntrySuffix;
}
