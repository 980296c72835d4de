#include "editor/core/RoomScan.h"

#include "editor/core/KeywordList.h"
#include "editor/core/OutlineScan.h"
#include "editor/core/ScriptScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
struct Range {
    size_t Begin, End;
};

bool IsBlank(unsigned char c)
{
    return c <= 32;
}

// Letters and digits of prose and of names: the scanner's word bytes, Ё and ё too.
// A look-up: prose is mostly word bytes, asked one by one.
constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> is{};
    for (int c = 0; c < 256; ++c)
        is[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c >= 192 || c == 0xA8 || c == 0xB8;
    return is;
}();

bool IsWordByte(unsigned char c)
{
    return kWordBytes[c];
}

// Prose bytes by what they do: 1 a word byte, kStop the start of a tag, a comment or an
// entity, 0 anything else.
constexpr unsigned kStop = 2;
constexpr std::array<unsigned char, 256> kProseBytes = [] {
    std::array<unsigned char, 256> kinds{};
    for (size_t c = 0; c < 256; ++c)
        kinds[c] = c == '<' || c == '&' ? kStop : kWordBytes[c];
    return kinds;
}();

// Set bits of a sixteen-bit mask, counted by halves: the compiler's own count is a library
// call unless the processor is named at build time.
inline unsigned CountBits16(unsigned v)
{
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0F0Fu;
    return (v + (v >> 8)) & 0x1Fu;
}

// The words of a run of prose from i, up to the first byte that starts a tag, a comment or
// an entity ('<', '&'); returns where that byte is, or n. A word is counted at its first
// byte, and the byte before the run is taken for none. Sixteen bytes at a time: prose is
// most of a script's bytes.
size_t ProseRun(const char* b, size_t i, size_t n, int& words)
{
    unsigned before = 0;
#if defined(__SSE2__)
    const auto below = [](__m128i v, char from, unsigned char count) {
        // from <= v < from + count, as unsigned bytes
        const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(from));
        return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(char(count - 1))), t);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i word = below(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);
        word = _mm_or_si128(word, below(v, '0', 10));
        word = _mm_or_si128(word, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
        word = _mm_or_si128(word, _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(char(0xC0))), v));
        word = _mm_or_si128(word, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xA8))));
        word = _mm_or_si128(word, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xB8))));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
        unsigned wordBits = unsigned(_mm_movemask_epi8(word));
        const unsigned stopBits = unsigned(_mm_movemask_epi8(stop));
        if (stopBits != 0) {
            const unsigned at = unsigned(__builtin_ctz(stopBits));
            wordBits &= (1u << at) - 1;
            words += int(CountBits16(wordBits & ~((wordBits << 1) | before)));
            return i + at;
        }
        words += int(CountBits16(wordBits & ~((wordBits << 1) | before)));
        before = wordBits >> 15;
    }
#endif
    for (; i < n; ++i) {
        const unsigned kind = kProseBytes[static_cast<unsigned char>(b[i])];
        if (kind == kStop)
            break;
        words += int(kind & ~before);
        before = kind;
    }
    return i;
}

unsigned char AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool StartsWithNoCase(std::string_view line, size_t at, std::string_view word)
{
    if (line.size() - at < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (AsciiLower(static_cast<unsigned char>(line[at + k])) != AsciiLower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

bool Inside(const std::vector<Range>& ranges, size_t at)
{
    for (const Range& r : ranges)
        if (at >= r.Begin && at < r.End)
            return true;
    return false;
}

// Which of the few bytes that can open a comment, give an attribute its value or a call
// its argument a line holds, learnt in one pass: most lines of prose hold none of them,
// and each test they spare would be a pass over the line of its own.
constexpr unsigned kHoldsDash = 1, kHoldsBracket = 2, kHoldsEquals = 4, kHoldsQuote = 8;
constexpr std::array<unsigned char, 256> kHeldBytes = [] {
    std::array<unsigned char, 256> held{};
    held['-'] = kHoldsDash;
    held['['] = kHoldsBracket;
    held['='] = kHoldsEquals;
    held['"'] = held['\''] = kHoldsQuote;
    return held;
}();

unsigned BytesHeld(std::string_view line)
{
    const char* const b = line.data();
    const size_t n = line.size();
    size_t i = 0;
    unsigned held = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        __m128i dash = _mm_setzero_si128(), bracket = dash, equals = dash, quote = dash;
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            dash = _mm_or_si128(dash, _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
            bracket = _mm_or_si128(bracket, _mm_cmpeq_epi8(v, _mm_set1_epi8('[')));
            equals = _mm_or_si128(equals, _mm_cmpeq_epi8(v, _mm_set1_epi8('=')));
            quote = _mm_or_si128(quote, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))));
        }
        held = (_mm_movemask_epi8(dash) ? kHoldsDash : 0u) | (_mm_movemask_epi8(bracket) ? kHoldsBracket : 0u)
            | (_mm_movemask_epi8(equals) ? kHoldsEquals : 0u) | (_mm_movemask_epi8(quote) ? kHoldsQuote : 0u);
    }
#endif
    for (; i < n; ++i)
        held |= kHeldBytes[static_cast<unsigned char>(b[i])];
    return held;
}

// The highlighter's comments on this line, and its block state at the line's end. Most
// lines hold neither '-' nor '[' and start outside a block: nothing there can open one.
int ScannerComments(std::string_view line, unsigned held, int state, std::vector<Range>& comments)
{
    if ((state & ScanState::BlockMask) == ScanState::Normal && !(held & (kHoldsDash | kHoldsBracket)))
        return ScanState::Normal;
    static const KeywordList none;
    thread_local std::vector<ScriptToken> tokens;
    tokens.clear();
    const int end = ScanLine(line.data(), line.size(), state & ScanState::BlockMask, none, tokens);
    for (const ScriptToken& t : tokens)
        if (t.Kind == TokenKind::Comment)
            comments.push_back({size_t(t.Start), size_t(t.Start + t.Length)});
    return end;
}

// A URL (a scheme of ASCII letters before a colon), a file name or an anchor is no room.
bool NamesARoom(std::string_view target)
{
    if (target.empty() || target[0] == '#')
        return false;
    if (target.find_first_of("./\\") != std::string_view::npos)
        return false;
    const unsigned char first = static_cast<unsigned char>(target[0]);
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
        size_t k = 1;
        while (k < target.size()) {
            const unsigned char c = static_cast<unsigned char>(target[k]);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'))
                break;
            ++k;
        }
        if (k < target.size() && target[k] == ':')
            return false;
    }
    return true;
}

void AddLink(std::string_view line, size_t begin, size_t end, bool roomsOnly, std::vector<LinkAt>& links)
{
    while (begin < end && IsBlank(static_cast<unsigned char>(line[begin])))
        ++begin;
    while (end > begin && IsBlank(static_cast<unsigned char>(line[end - 1])))
        --end;
    const std::string_view target = line.substr(begin, end - begin);
    if (target.empty() || (roomsOnly && !NamesARoom(target)))
        return;
    links.push_back({int(begin), std::string(target)});
}

size_t SkipBlanks(std::string_view line, size_t i)
{
    while (i < line.size() && IsBlank(static_cast<unsigned char>(line[i])))
        ++i;
    return i;
}

// name = "value", name='value' or name=value, from just after the name.
void AttributeLink(std::string_view line, size_t i, std::vector<LinkAt>& links)
{
    i = SkipBlanks(line, i);
    if (i >= line.size() || line[i] != '=')
        return;
    i = SkipBlanks(line, i + 1);
    if (i >= line.size())
        return;
    if (line[i] == '"' || line[i] == '\'') {
        const size_t close = line.find(line[i], i + 1);
        if (close != std::string_view::npos)
            AddLink(line, i + 1, close, true, links);
        return;
    }
    size_t e = i;
    while (e < line.size() && !IsBlank(static_cast<unsigned char>(line[e])) && line[e] != '>')
        ++e;
    AddLink(line, i, e, true, links);
}

// f("room"), f('room'), f [[room]] or f"room", from just after the name.
void CallLink(std::string_view line, size_t i, std::vector<LinkAt>& links)
{
    i = SkipBlanks(line, i);
    if (i < line.size() && line[i] == '(')
        i = SkipBlanks(line, i + 1);
    if (i >= line.size())
        return;
    if (line[i] == '"' || line[i] == '\'') {
        const char quote = line[i];
        for (size_t k = i + 1; k < line.size(); ++k) {
            if (line[k] == '\\') {
                ++k;
            } else if (line[k] == quote) {
                AddLink(line, i + 1, k, false, links);
                return;
            }
        }
    } else if (line.compare(i, 2, "[[") == 0) {
        const size_t close = line.find("]]", i + 2);
        if (close != std::string_view::npos)
            AddLink(line, i + 2, close, false, links);
    }
}

bool WholeWordAt(std::string_view line, size_t at, size_t length)
{
    const bool before = at == 0 || !IsWordByte(static_cast<unsigned char>(line[at - 1]));
    const bool after = at + length >= line.size() || !IsWordByte(static_cast<unsigned char>(line[at + length]));
    return before && after;
}

void FindLinks(std::string_view line, unsigned held, const std::vector<Range>& comments, const LinkPatterns& patterns,
               std::vector<LinkAt>& links)
{
    // An attribute's link follows its '=' on the same line, a call's its quote or "[[".
    const bool assigns = (held & kHoldsEquals) != 0;
    const bool quotes = (held & (kHoldsQuote | kHoldsBracket)) != 0;
    for (const std::string& name : patterns.Attributes) {
        if (name.empty() || !assigns)
            continue;
        // Only where the first letter stands, in either case, can the name begin.
        const char lower = char(AsciiLower(static_cast<unsigned char>(name[0])));
        const char upper = lower >= 'a' && lower <= 'z' ? char(lower - 32) : lower;
        const size_t last = line.size() - std::min(line.size(), name.size() - 1);
        constexpr size_t none = std::string_view::npos;
        size_t nextLower = line.find(lower), nextUpper = upper == lower ? none : line.find(upper);
        for (;;) {
            const size_t at = std::min(nextLower, nextUpper);
            if (at == none || at >= last)
                break;
            if (StartsWithNoCase(line, at, name) && WholeWordAt(line, at, name.size()) && !Inside(comments, at))
                AttributeLink(line, at + name.size(), links);
            if (nextLower == at)
                nextLower = line.find(lower, at + 1);
            if (nextUpper == at)
                nextUpper = line.find(upper, at + 1);
        }
    }
    for (const std::string& name : patterns.JumpFunctions) {
        if (name.empty() || !quotes)
            continue;
        for (size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1))
            if (WholeWordAt(line, at, name.size()) && !Inside(comments, at))
                CallLink(line, at + name.size(), links);
    }
    // The order of the line, whichever pattern found them.
    for (size_t k = 1; k < links.size(); ++k)
        for (size_t j = k; j > 0 && links[j].Column < links[j - 1].Column; --j)
            std::swap(links[j], links[j - 1]);
}

// Tags, HTML comments, code and prose words, outside the highlighter's comments; the HTML
// comments found go into comments, so links there are not links either.
int HtmlPass(std::string_view line, int state, std::vector<Range>& comments, int& words)
{
    using namespace RoomScanState;
    const size_t highlighted = comments.size(); // the first ones are the highlighter's
    const auto inHighlighted = [&comments, highlighted](size_t at) {
        for (size_t k = 0; k < highlighted; ++k)
            if (at >= comments[k].Begin && at < comments[k].End)
                return true;
        return false;
    };
    size_t i = 0;
    const size_t n = line.size();
    size_t commentStart = 0;
    while (i < n) {
        // Most bytes are plain prose, code or a tag's inside; only a few bytes there can
        // change anything, so runs of the rest are passed over at once.
        if (!(state & (InHtmlComment | InTag | InCode)) && highlighted == 0) {
            i = ProseRun(line.data(), i, n, words);
            if (i >= n)
                break;
        } else if ((state & (InHtmlComment | InTag)) == InTag) {
            const void* close = std::memchr(line.data() + i, '>', n - i);
            if (!close)
                break;
            i = size_t(static_cast<const char*>(close) - line.data());
        } else if ((state & (InHtmlComment | InTag | InCode)) == InCode) {
            const void* open = std::memchr(line.data() + i, '<', n - i);
            if (!open)
                break;
            i = size_t(static_cast<const char*>(open) - line.data());
        }
        if (state & InHtmlComment) {
            const size_t close = line.find("-->", i);
            const size_t end = close == std::string_view::npos ? n : close + 3;
            comments.push_back({commentStart, end});
            if (close == std::string_view::npos)
                return state;
            state &= ~InHtmlComment;
            i = end;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (state & InTag) {
            if (c == '>') {
                state &= ~InTag;
                if (state & OpeningCode)
                    state = (state & ~OpeningCode) | InCode;
            }
            ++i;
            continue;
        }
        if (!(state & InCode) && inHighlighted(i)) {
            ++i;
            continue;
        }
        if (c == '<') {
            if (!(state & InCode) && line.compare(i, 4, "<!--") == 0) {
                state |= InHtmlComment;
                commentStart = i;
                i += 4;
                continue;
            }
            const bool closing = i + 1 < n && line[i + 1] == '/';
            const size_t nameAt = i + 1 + size_t(closing);
            const bool isCode = StartsWithNoCase(line, nameAt, "lua")
                && (nameAt + 3 >= n || !IsWordByte(static_cast<unsigned char>(line[nameAt + 3])));
            if (state & InCode) {
                if (closing && isCode) {
                    state = (state & ~InCode) | InTag;
                    i = nameAt + 3;
                    continue;
                }
                ++i;
                continue;
            }
            const bool tagStarts = nameAt < n && (IsWordByte(static_cast<unsigned char>(line[nameAt])) || line[nameAt] == '!');
            if (tagStarts) {
                state |= InTag;
                if (isCode && !closing)
                    state |= OpeningCode;
                i = nameAt;
                continue;
            }
        }
        if (state & InCode) {
            ++i;
            continue;
        }
        if (c == '&') {
            // An entity such as &nbsp; is not a word.
            size_t k = i + 1;
            while (k < n && (IsWordByte(static_cast<unsigned char>(line[k])) || line[k] == '#'))
                ++k;
            if (k < n && line[k] == ';' && k > i + 1) {
                i = k + 1;
                continue;
            }
        }
        if (IsWordByte(c)) {
            ++words;
            while (i < n && IsWordByte(static_cast<unsigned char>(line[i])) && !inHighlighted(i))
                ++i;
            continue;
        }
        ++i;
    }
    return state;
}

std::string FunctionCaption(std::string_view line, size_t begin)
{
    if (!MayDefine(line, begin))
        return std::string();
    try {
        const sarray words = SplitWords(std::string(line));
        if (DefinesNamedFunction(words))
            return FunctionSignature(words);
    } catch (const std::runtime_error&) {
        // An unsplittable line is no landmark, as in the outline.
    }
    return std::string();
}
} // namespace

std::string TrimmedName(std::string_view name)
{
    size_t b = 0, e = name.size();
    while (b < e && IsBlank(static_cast<unsigned char>(name[b])))
        ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(name[e - 1])))
        --e;
    return std::string(name.substr(b, e - b));
}

static_assert((RoomScanState::BlockMask | RoomScanState::InCode | RoomScanState::InTag | RoomScanState::InHtmlComment
               | RoomScanState::OpeningCode)
                  < (1 << FileFacts::StateBits),
              "a file's facts keep every scan state");

LineFacts ScanRoomLine(std::string_view line, int startState, const LinkPatterns& patterns)
{
    LineFacts facts;
    ScanRoomLine(line, startState, patterns, facts);
    return facts;
}

void ScanRoomLine(std::string_view line, int startState, const LinkPatterns& patterns, LineFacts& facts)
{
    facts.Clear();
    thread_local std::vector<Range> comments;
    comments.clear();
    const unsigned held = BytesHeld(line);
    const int block = ScannerComments(line, held, startState, comments);
    int state = (startState & ~RoomScanState::BlockMask) | block;
    size_t b = 0, e = line.size();
    while (b < e && IsBlank(static_cast<unsigned char>(line[b])))
        ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(line[e - 1])))
        --e;
    if (b < e && line[b] == ':' && !IsLuaLabel(line.substr(b, e - b))) {
        // A label is a room's name and nothing else: no links, no prose.
        LineLandmarks& label = facts.Landmarks();
        label.IsRoom = true;
        label.LabelColumn = int(b + 1);
        label.Name.assign(line.data() + b + 1, e - b - 1);
        facts.EndState = state;
        return;
    }
    if (b < e)
        if (std::string function = FunctionCaption(line, b); !function.empty())
            facts.Landmarks().Name = std::move(function);
    state = (HtmlPass(line, startState & ~RoomScanState::BlockMask, comments, facts.ProseWords)
             & ~RoomScanState::BlockMask)
        | block;
    FindLinks(line, held, comments, patterns, facts.Landmarks().Links);
    facts.EndState = state;
}

FileFacts ScanRoomFile(const TextLines& lines, const LinkPatterns& patterns)
{
    // Scanned into room the thread keeps, then copied at their size: grown in place and
    // trimmed, each file's facts left the blocks they outgrew behind in a reading thread's
    // heap, between the texts that stay.
    thread_local FileFacts scanned;
    scanned.clear();
    scanned.reserve(lines.size());
    thread_local LineFacts line;
    line.Clear();
    for (std::string_view text : lines) {
        ScanRoomLine(text, line.EndState, patterns, line);
        scanned.push_back(line);
    }
    FileFacts facts(scanned);
    // A huge file's room is not kept for the small ones after it.
    constexpr size_t kMostKept = 1 << 20;
    if (scanned.BytesHeld() > kMostKept)
        scanned = FileFacts();
    return facts;
}
