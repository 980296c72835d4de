#include "editor/core/OutlineScan.h"

#include "editor/core/ScanMode.h"
#include "editor/core/ScanChars.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNumberBody(unsigned char c)
{
    return IsDigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}
bool IsNumberSuffix(unsigned char c)
{
    return c == 'c' || c == 'C' || c == 'd' || c == 'D' || c == 's' || c == 'S';
}
// A NUL byte inside a line separates words like a blank: a line is a counted
// string here, and NUL is no character a word could hold.
bool IsSeparator(unsigned char c)
{
    return c <= 32;
}

// A run of quoted pieces ('...' with '' for an apostrophe) and character codes
// (# and decimal digits), starting at i. Returns the decoded text, or the
// characters read when a code above 127 occurs.
std::string ReadQuoted(const std::string& line, size_t& i)
{
    const size_t start = i;
    const size_t n = line.size();
    std::string text;
    bool wide = false;
    for (;;) {
        if (i < n && line[i] == '#') {
            ++i;
            unsigned value = 0;
            while (i < n && IsDigit(static_cast<unsigned char>(line[i]))) {
                if (value <= 255)
                    value = value * 10 + unsigned(line[i] - '0');
                ++i;
            }
            if (value > 127)
                wide = true;
            text += static_cast<char>(value & 0xFF);
        } else if (i < n && line[i] == '\'') {
            ++i;
            for (;;) {
                if (i >= n)
                    throw std::runtime_error("Незакрытая строка в кавычках");
                if (line[i] == '\'') {
                    ++i;
                    if (i >= n || line[i] != '\'')
                        break;
                }
                text += line[i];
                ++i;
            }
        } else {
            break;
        }
    }
    if (wide)
        return line.substr(start, i - start);
    return text;
}
} // namespace

sarray SplitWords(const std::string& line)
{
    if (line.size() > MaxSplitLineLength)
        throw std::runtime_error("Строка слишком длинная");
    sarray words;
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        const size_t start = i;
        if (IsLetter(c)) {
            ++i;
            while (i < n && (IsLetter(static_cast<unsigned char>(line[i]))
                             || IsDigit(static_cast<unsigned char>(line[i]))))
                ++i;
            words.emplace_back(line, start, i - start);
        } else if (IsDigit(c) || c == '-') {
            ++i;
            while (i < n && IsDigit(static_cast<unsigned char>(line[i])))
                ++i;
            while (i < n && IsNumberBody(static_cast<unsigned char>(line[i])))
                ++i;
            if (i < n && IsNumberSuffix(static_cast<unsigned char>(line[i])))
                ++i;
            words.emplace_back(line, start, i - start);
        } else if (c == '$') {
            ++i;
            while (i < n && IsHexDigit(static_cast<unsigned char>(line[i])))
                ++i;
            words.emplace_back(line, start, i - start);
        } else if (c == '\'' || c == '#') {
            std::string text = ReadQuoted(line, i);
            if (words.empty() && (text.empty() || text == " " || text == "\t"))
                continue;
            words.push_back(std::move(text));
        } else {
            ++i;
            words.emplace_back(1, static_cast<char>(c));
        }
    }
    return words;
}

std::string TrimBlanks(const std::string& line)
{
    size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32)
        --e;
    return line.substr(b, e - b);
}

namespace {
bool ReadsLuaExactly()
{
    return CurrentScanMode() == ScanMode::ExactLua;
}

// Where the words of a definition begin: after a "local" before "function", which
// defines a function too when scripts are read as Lua reads them.
size_t DefinitionStart(const sarray& words)
{
    return words.size() >= 2 && words[0] == "local" && words[1] == "function" && ReadsLuaExactly() ? 1 : 0;
}
} // namespace

bool IsLuaLabel(std::string_view trimmed)
{
    return trimmed.size() >= 2 && trimmed[0] == ':' && trimmed[1] == ':' && ReadsLuaExactly();
}

bool RoomLabel(const std::string& line, std::string& name)
{
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] != ':' || IsLuaLabel(t))
        return false;
    name = t.substr(1);
    return true;
}

bool IsFunctionDefinition(const sarray& words)
{
    const size_t d = DefinitionStart(words);
    return words.size() > d && words[d] == "function";
}

bool DefinesNamedFunction(const sarray& words)
{
    const size_t d = DefinitionStart(words);
    return IsFunctionDefinition(words) && words.size() >= d + 2 && !words[d + 1].empty();
}

std::string FunctionSignature(const sarray& words)
{
    std::string signature;
    for (size_t i = DefinitionStart(words) + 1; i < words.size(); ++i) {
        signature += words[i];
        if (words[i] == ")")
            break;
    }
    return signature;
}

std::string RoomDisplayText(const std::string& name)
{
    static const char navy[] = {'\x0F', '\x00', '\x00', '\x80'};
    std::string text(navy, sizeof navy);
    text += name;
    return text;
}

void FunctionStep(const sarray& words, size_t line, std::vector<OutlineStep>& steps)
{
    OutlineStep step;
    step.Line = line;
    step.Resort = true;
    // A definition line holding only "function" (or an empty quoted name) names
    // nothing: no entry is made for it, since an empty item would head every completion list
    // (every text begins with the empty one) and an empty navigation entry
    // leads nowhere useful. The line still re-sorts the tree like any other.
    if (DefinesNamedFunction(words)) {
        step.Kind = LandmarkKind::Function;
        const std::string& name = words[DefinitionStart(words) + 1];
        step.Caption = FunctionSignature(words);
        step.Item = name;
        step.Insert = step.Caption;
        step.Keyword = name;
        steps.push_back(std::move(step));
        return;
    }
    // A re-sort right after another changes nothing: keep one.
    if (!steps.empty() && steps.back().Resort)
        return;
    step.Kind = LandmarkKind::Sort;
    steps.push_back(std::move(step));
}

namespace {
bool IsWordByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return IsLetter(u) || IsDigit(u);
}
} // namespace

// Most lines of a script are neither rooms nor definitions, and cutting each into words
// only to look at the first one would be most of a scan's time.
bool MayDefine(std::string_view line, size_t begin)
{
    const char first = line[begin];
    if (first == '#' || first == '\'')
        return true;
    // Otherwise the first word starts at begin; only a letter starts a word that could be
    // "function", and such a word runs on through letters, digits and '_'.
    const auto startsWord = [&](size_t at, const char* keyword) {
        const size_t length = std::strlen(keyword), n = line.size();
        return n - at >= length && std::memcmp(line.data() + at, keyword, length) == 0
            && (n - at == length || !IsWordByte(line[at + length]));
    };
    if (startsWord(begin, "function"))
        return true;
    // "local function", when scripts are read as Lua reads them.
    if (!startsWord(begin, "local") || !ReadsLuaExactly())
        return false;
    size_t at = begin + 5;
    while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32)
        ++at;
    return at > begin + 5 && startsWord(at, "function");
}

namespace {
// For a line that does not define anything: whether SplitWords refuses it. Only an
// overlong line or a quoted piece left open makes it fail. Every apostrophe outside a
// quoted piece opens one (no other word takes it in), inside one an apostrophe closes it
// or, doubled, stands for itself: each apostrophe flips between inside and outside, so a
// piece is left open exactly when their count is odd.
bool Unsplittable(std::string_view line, size_t begin)
{
    if (line.size() > MaxSplitLineLength)
        return true;
    size_t apostrophes = 0;
    for (const char *p = line.data() + begin, *end = line.data() + line.size();
         (p = static_cast<const char*>(std::memchr(p, '\'', size_t(end - p)))) != nullptr; ++p)
        ++apostrophes;
    return apostrophes % 2 != 0;
}

void SortStep(size_t line, std::vector<OutlineStep>& steps)
{
    // What FunctionStep does for words that define nothing.
    if (!steps.empty() && steps.back().Resort)
        return;
    OutlineStep step;
    step.Kind = LandmarkKind::Sort;
    step.Line = line;
    step.Resort = true;
    steps.push_back(std::move(step));
}
} // namespace

namespace {
std::vector<OutlineStep> Scan(const TextLines& lines, size_t begin, size_t end, bool sorts)
{
    std::vector<OutlineStep> steps;
    // A first guess, so that the steps are seldom moved as the list grows: scripts have a
    // landmark or a re-sort every few lines.
    steps.reserve((end - begin) / (sorts ? 8 : 16) + 4);
    for (size_t i = begin; i < end; ++i) {
        const std::string_view line = lines[i];
        size_t b = 0, e = line.size();
        while (b < e && static_cast<unsigned char>(line[b]) <= 32)
            ++b;
        if (b == e)
            continue;
        if (line[b] == ':' && !IsLuaLabel(line.substr(b))) {
            while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32)
                --e;
            OutlineStep step;
            step.Kind = LandmarkKind::Room;
            step.Line = i;
            step.Caption.assign(line, b + 1, e - b - 1);
            step.Item = step.Caption;
            step.Insert = RoomDisplayText(step.Caption);
            step.Keyword = step.Caption;
            steps.push_back(std::move(step));
            continue;
        }
        if (!MayDefine(line, b)) {
            // It re-sorts if it splits. A re-sort right after another adds nothing, nor
            // does a line that does not split: only after anything else does it matter
            // which of the two this is.
            if (sorts && (steps.empty() || !steps.back().Resort) && !Unsplittable(line, b))
                SortStep(i, steps);
            continue;
        }
        sarray words;
        try {
            words = SplitWords(std::string(line));
        } catch (const std::runtime_error&) {
            // An unsplittable line is no landmark; the outline goes on.
            continue;
        }
        FunctionStep(words, i, steps);
        if (!sorts && !steps.empty() && steps.back().Kind == LandmarkKind::Sort)
            steps.pop_back();
    }
    return steps;
}
} // namespace

std::vector<OutlineStep> ScanOutline(const TextLines& lines)
{
    return Scan(lines, 0, lines.size(), true);
}

std::vector<OutlineStep> ScanLandmarks(const TextLines& lines)
{
    return Scan(lines, 0, lines.size(), false);
}

std::vector<OutlineStep> ScanLandmarks(const TextLines& lines, size_t begin, size_t end)
{
    return Scan(lines, begin, std::min(end, lines.size()), false);
}
