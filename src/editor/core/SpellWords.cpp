#include "editor/core/SpellWords.h"

#include "editor/core/KeywordList.h"
#include "editor/core/ScriptScanner.h"

namespace {
enum Zone : char { Skip, Prose, Comment };

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes that belong to a word: its letters and what makes a word code rather than prose.
bool IsWordByte(unsigned char c)
{
    return IsCyrillicLetter(c) || IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

bool SameLower(const char* text, size_t length, const char* lowerWord)
{
    for (size_t k = 0; k < length; ++k, ++lowerWord)
        if (*lowerWord == 0 || Win1251Lower(static_cast<unsigned char>(text[k])) != static_cast<unsigned char>(*lowerWord))
            return false;
    return *lowerWord == 0;
}

// The name of a tag that starts at text[i] ('<'), "/lua" for a closing one; length 0
// when the '<' starts no tag (a comparison, or an HTML comment, which the scanner reads).
size_t TagName(const char* text, size_t i, size_t end)
{
    size_t j = i + 1;
    if (j < end && (text[j] == '/' || text[j] == '!'))
        ++j;
    if (j + 1 < end && text[j - 1] == '!' && text[j] == '-' && text[j + 1] == '-')
        return 0;
    const size_t letters = j;
    while (j < end && IsAsciiLetter(static_cast<unsigned char>(text[j])))
        ++j;
    return j > letters ? j - i - 1 : 0;
}

// The runs of word bytes in a zone of checked text, a hyphen between two Cyrillic letters
// joining; words holding anything but Cyrillic letters and hyphens are code.
void CollectWords(const char* text, size_t length, const std::vector<char>& zones, bool comments,
                  const SpellNames& names, std::vector<SpellWord>& words)
{
    size_t i = 0;
    while (i < length) {
        if (!IsWordByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const size_t start = i;
        bool code = false;
        while (i < length) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (IsWordByte(c)) {
                code = code || !IsCyrillicLetter(c);
                ++i;
            } else if (c == '-' && i + 1 < length && IsCyrillicLetter(static_cast<unsigned char>(text[i + 1]))
                       && IsCyrillicLetter(static_cast<unsigned char>(text[i - 1]))) {
                ++i;
            } else {
                break;
            }
        }
        const char zone = zones[start];
        if (code || zone == Skip || (zone == Comment && !comments))
            continue;
        // A hyphenated word is spared when the whole of it or any of its parts is a name.
        bool name = names.Contains(text + start, i - start);
        for (size_t a = start; !name && a < i;) {
            size_t b = a;
            while (b < i && text[b] != '-')
                ++b;
            if (b - a < i - start)
                name = names.Contains(text + a, b - a);
            a = b + 1;
        }
        if (!name)
            words.push_back(SpellWord{int(start), int(i - start)});
    }
}
} // namespace

void SpellNames::Assign(const WordColumn& names)
{
    // A name is cut into words as the text is, so that what would be code in the text
    // ("комната2") spares no word of it.
    Words.clear();
    for (const std::string_view name : names) {
        std::string word;
        bool code = false;
        for (size_t k = 0; k <= name.size(); ++k) {
            const unsigned char c = k < name.size() ? static_cast<unsigned char>(name[k]) : 0;
            if (k < name.size() && (IsWordByte(c) || c == '-')) {
                code = code || !(IsCyrillicLetter(c) || c == '-');
                word += char(Win1251Lower(c));
                continue;
            }
            if (!word.empty() && !code)
                Words.insert(word);
            word.clear();
            code = false;
        }
    }
}

bool SpellNames::Contains(const char* word, size_t length) const
{
    if (Words.empty())
        return false;
    std::string lower(word, length);
    for (char& c : lower)
        c = char(Win1251Lower(static_cast<unsigned char>(c)));
    return Words.count(lower) > 0;
}

int FindSpellWords(const char* text, size_t length, int state, const SpellNames& names, bool comments,
                   std::vector<SpellWord>& words)
{
    static const KeywordList noKeywords;
    thread_local std::vector<ScriptToken> tokens;
    tokens.clear();
    const int block = ScanLine(text, length, state & ScanState::BlockMask, noKeywords, tokens);
    bool inLua = state & SpellState::InLua;
    bool inTag = state & SpellState::InTag;

    // A room line is the room's name, whatever its words.
    size_t first = 0;
    while (first < length && static_cast<unsigned char>(text[first]) <= 32 && text[first] != '\r' && text[first] != '\n')
        ++first;
    const bool roomLine = (state & ScanState::BlockMask) == ScanState::Normal && first < length && text[first] == ':';

    thread_local std::vector<char> zones;
    zones.assign(length, Skip);
    for (const ScriptToken& t : tokens) {
        const size_t from = size_t(t.Start), to = from + size_t(t.Length);
        char zone = Skip;
        if (t.Kind == TokenKind::Symbol && text[from] == '<' && !roomLine) {
            const size_t name = TagName(text, from, length);
            if (name > 0 && (!inLua || SameLower(text + from + 1, name, "/lua"))) {
                inTag = true;
                if (SameLower(text + from + 1, name, "lua"))
                    inLua = true;
                else if (SameLower(text + from + 1, name, "/lua"))
                    inLua = false;
            }
        } else if (t.Kind == TokenKind::Symbol && text[from] == '>' && inTag) {
            inTag = false;
        } else if (inTag || roomLine) {
            zone = Skip;
        } else if (t.Kind == TokenKind::Comment) {
            zone = Comment;
        } else if (t.Kind == TokenKind::String) {
            zone = Prose;
        } else if (!inLua) {
            zone = Prose;
        }
        if (zone != Skip)
            for (size_t k = from; k < to; ++k)
                zones[k] = zone;
    }
    CollectWords(text, length, zones, comments, names, words);
    return block | (inLua ? SpellState::InLua : 0) | (inTag ? SpellState::InTag : 0);
}
