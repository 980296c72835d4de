#include "text/TextLines.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
void CheckLength(size_t n)
{
    if (n > UINT32_MAX)
        throw std::length_error("Текст длиннее 4 ГБ");
}

// Set bits counted by halves, nibbles and bytes: the compiler's own count is a library
// call unless the processor is named at build time.
inline size_t CountBits(uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return size_t((v * 0x0101010101010101ULL) >> 56);
}
} // namespace

std::uint64_t TextLines::NewStamp()
{
    // Texts are read on several threads at once.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

TextLines::TextLines(const LineList& lines)
{
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 1;
    reserve(lines.size(), total);
    for (const std::string& line : lines)
        push_back(line);
}

TextLines::TextLines(std::initializer_list<std::string> lines)
{
    for (const std::string& line : lines)
        push_back(line);
}

TextLines::TextLines(const TextLines& other)
    : Size(other.Size), Capacity(other.Size), LineEndBytes(other.LineEndBytes), Ends(other.Ends),
      StampValue(other.StampValue)
{
    if (Size > 0) {
        Block.reset(new char[Size]);
        std::memcpy(Block.get(), other.Block.get(), Size);
    }
}

TextLines& TextLines::operator=(const TextLines& other)
{
    if (this != &other) {
        TextLines copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TextLines::TextLines(TextLines&& other) noexcept
    : Block(std::move(other.Block)), Size(other.Size), Capacity(other.Capacity),
      LineEndBytes(other.LineEndBytes), Ends(std::move(other.Ends)), StampValue(other.StampValue)
{
    other.Size = other.Capacity = other.LineEndBytes = 0;
    other.Ends.clear();
    other.StampValue = NewStamp();
}

TextLines& TextLines::operator=(TextLines&& other) noexcept
{
    if (this != &other) {
        Block = std::move(other.Block);
        Size = other.Size;
        Capacity = other.Capacity;
        LineEndBytes = other.LineEndBytes;
        Ends = std::move(other.Ends);
        StampValue = other.StampValue;
        other.Size = other.Capacity = other.LineEndBytes = 0;
        other.Ends.clear();
        other.StampValue = NewStamp();
    }
    return *this;
}

TextLines TextLines::Split(std::string bytes, bool finalEndStartsLine)
{
    TextLines text;
    text.Append(bytes.data(), bytes.size());
    text.IndexLines(finalEndStartsLine);
    return text;
}

TextLines TextLines::Read(const std::function<size_t(char*, size_t)>& read, size_t expected,
                          bool finalEndStartsLine)
{
    TextLines text;
    // One byte more than expected: a read that fills the block exactly is not yet known
    // to be the last one.
    text.Grow(expected + 1);
    for (;;) {
        if (text.Size == text.Capacity)
            text.Grow(text.Capacity * 2);
        const size_t got = read(text.Block.get() + text.Size, text.Capacity - text.Size);
        if (got == 0)
            break;
        text.Size += got;
    }
    text.IndexLines(finalEndStartsLine);
    return text;
}

namespace {
#if defined(__SSE2__)
// Where CR and LF are in sixty-four bytes, as bit masks.
inline void LineEndMasks(const char* at, uint64_t& crs, uint64_t& lfs)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    crs = lfs = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
        crs |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * k);
        lfs |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
    }
}
#endif

// How many line ends the bytes hold: a line ends at each CR, and at each LF that does
// not follow a CR.
size_t CountLineEnds(const char* b, size_t size)
{
    size_t count = 0, i = 0;
    bool crBefore = false;
#if defined(__SSE2__)
    for (; i + 64 <= size; i += 64) {
        uint64_t crs = 0, lfs = 0;
        LineEndMasks(b + i, crs, lfs);
        count += CountBits(crs | (lfs & ~((crs << 1) | uint64_t(crBefore))));
        crBefore = (crs >> 63) != 0;
    }
#endif
    for (; i < size; ++i) {
        count += size_t(b[i] == '\r' || (b[i] == '\n' && !crBefore));
        crBefore = b[i] == '\r';
    }
    return count;
}
} // namespace

void TextLines::IndexLines(bool finalEndStartsLine)
{
    CheckLength(Size);
    LineEndBytes = 0;
    const char* const b = Block.get();
    // Counted first, so that the index is made once at its size: growing it as lines
    // turn up left the blocks it outgrew behind in the reading threads' memory.
    LineEnds ends;
    ends.reserve(CountLineEnds(b, Size) + 1); // and the last line after them
    size_t i = 0;
    size_t start = 0; // where the line being read starts
#if defined(__SSE2__)
    // Sixty-four bytes at a time. Every CR and every LF belongs to a line end.
    uint64_t crBefore = 0; // 1: the byte before this block is a CR
    for (; i + 64 <= Size; i += 64) {
        uint64_t crs = 0, lfs = 0;
        LineEndMasks(b + i, crs, lfs);
        if ((crs | lfs) == 0) {
            crBefore = 0;
            continue;
        }
        uint64_t at = crs | (lfs & ~((crs << 1) | crBefore));
        LineEndBytes += CountBits(crs | lfs);
        crBefore = crs >> 63;
        while (at != 0) {
            ends.push_back(uint32_t(i + size_t(__builtin_ctzll(at))));
            at &= at - 1;
        }
    }
    if (!ends.empty()) {
        const size_t last = ends.back();
        start = last + 1 + size_t(b[last] == '\r' && last + 1 < Size && b[last + 1] == '\n');
        // The LF of a CR LF that the blocks cut in two is counted here.
        LineEndBytes += start > i ? start - i : 0;
    }
#endif
    for (; i < Size; ++i) {
        if (i < start || (b[i] != '\r' && b[i] != '\n'))
            continue;
        ends.push_back(uint32_t(i));
        const size_t length = 1 + size_t(b[i] == '\r' && i + 1 < Size && b[i + 1] == '\n');
        LineEndBytes += length;
        start = i + length;
    }
    // The last line has no line end after it; after a line end at the very end there is
    // none, or an empty one.
    if (start < Size || finalEndStartsLine)
        ends.push_back(uint32_t(Size));
    Ends = std::move(ends);
}

void TextLines::Grow(size_t atLeast)
{
    if (atLeast <= Capacity)
        return;
    std::unique_ptr<char[]> grown(new char[atLeast]);
    if (Size > 0)
        std::memcpy(grown.get(), Block.get(), Size);
    Block = std::move(grown);
    Capacity = atLeast;
}

void TextLines::Append(const char* bytes, size_t n)
{
    if (n == 0)
        return;
    if (Size + n > Capacity)
        Grow(std::max(Size + n, Capacity * 2));
    std::memcpy(Block.get() + Size, bytes, n);
    Size += n;
}

namespace {
// The line end put after a line whose bytes end with before: an LF, but a CR LF after a
// CR (the line before an empty last line ended with a lone CR), which an LF would join into
// one line end, losing the empty line.
size_t LineEndAfter(char before)
{
    return before == '\r' ? 2 : 1;
}

void PutLineEnd(char* at, size_t length)
{
    if (length > 0) // an empty text may have no block at all
        std::memcpy(at, "\r\n" + (2 - length), length);
}
} // namespace

void TextLines::AppendLineEnd()
{
    const size_t length = LineEndAfter(Size > 0 ? Block[Size - 1] : '\0');
    Append("\r\n" + (2 - length), length);
    LineEndBytes += length;
}

void TextLines::push_back(std::string_view line)
{
    // The last line so far gets its line end first.
    if (!Ends.empty() && Ends.back() == Size)
        AppendLineEnd();
    Append(line.data(), line.size());
    CheckLength(Size);
    Ends.push_back(uint32_t(Size));
    StampValue = NewStamp();
}

void TextLines::AppendLines(const TextLines& from, size_t begin, size_t end)
{
    if (begin >= end)
        return;
    // The last line so far gets its line end first, as push_back gives it.
    if (!Ends.empty() && Ends.back() == Size)
        AppendLineEnd();
    const size_t first = begin == 0 ? 0 : from.NextStart(from.Ends[begin - 1]);
    const size_t last = from.Ends[end - 1];
    const size_t base = Size;
    Append(from.Block.get() + first, last - first);
    CheckLength(Size);
    Ends.reserve(Ends.size() + (end - begin));
    for (size_t i = begin; i < end; ++i) {
        if (i > begin)
            LineEndBytes += from.NextStart(from.Ends[i - 1]) - from.Ends[i - 1];
        Ends.push_back(uint32_t(base + from.Ends[i] - first));
    }
    StampValue = NewStamp();
}

TextLines TextLines::Spliced(const TextLines& outer, size_t head, const TextLines& middle, size_t tail)
{
    const size_t n = outer.size();
    head = std::min(head, n);
    tail = std::min(tail, n - head);
    TextLines text;
    text.reserve(head + middle.size() + tail, outer.Size + middle.Size + 1);
    text.AppendLines(outer, 0, head);
    text.AppendLines(middle, 0, middle.size());
    text.AppendLines(outer, n - tail, n);
    return text;
}

void TextLines::Replace(size_t first, size_t last, const TextLines& middle)
{
    const size_t n = size();
    last = std::min(last, n);
    first = std::min(first, last);
    const size_t m = middle.size();
    // Laid out as Spliced lays them: the lines before, an LF, the middle, an LF, the lines
    // after, each part without the line end after its last line.
    const size_t prefixEnd = first > 0 ? Ends[first - 1] : 0;
    const size_t tailStart = last < n ? LineStart(last) : Size;
    const size_t tailBytes = last < n ? Ends[n - 1] - tailStart : 0;
    const size_t middleBytes = m > 0 ? middle.Ends[m - 1] : 0;
    const char beforeMiddle = prefixEnd > 0 ? Block[prefixEnd - 1] : '\0';
    const size_t firstEnd = first > 0 && m > 0 ? LineEndAfter(beforeMiddle) : 0;
    const char beforeTail = middleBytes > 0 ? middle.Block[middleBytes - 1] : m > 0 ? '\n' : beforeMiddle;
    const size_t secondEnd = last < n && (first > 0 || m > 0) ? LineEndAfter(beforeTail) : 0;
    const size_t newTailStart = prefixEnd + firstEnd + middleBytes + secondEnd;
    const size_t newSize = newTailStart + tailBytes;
    CheckLength(newSize);

    size_t removedText = 0;
    for (size_t i = first; i < last; ++i)
        removedText += Ends[i] - LineStart(i);
    const size_t byteCount = ByteCount() - removedText + middle.ByteCount();

    // The index is made anew before the text is touched: an allocation that fails leaves
    // the text and its index as they were. The middle's ends come after the lines before,
    // the ends after them moved along.
    const size_t newCount = first + m + (n - last);
    const size_t middleBase = prefixEnd + firstEnd;
    const int64_t shift = int64_t(newTailStart) - int64_t(tailStart);
    LineEnds ends;
    ends.reserve(newCount);
    ends.AssignFirst(Ends, first);
    for (size_t i = 0; i < m; ++i)
        ends.push_back(uint32_t(middleBase + middle.Ends[i]));
    for (size_t i = last; i < n; ++i)
        ends.push_back(uint32_t(int64_t(Ends[i]) + shift));

    if (newSize > Capacity) {
        // Room for some typing after this one: a grown block is copied whole.
        const size_t room = newSize + std::max<size_t>(newSize / 64, 4096);
        std::unique_ptr<char[]> grown(new char[room]);
        if (prefixEnd > 0)
            std::memcpy(grown.get(), Block.get(), prefixEnd);
        if (tailBytes > 0)
            std::memcpy(grown.get() + newTailStart, Block.get() + tailStart, tailBytes);
        Block = std::move(grown);
        Capacity = room;
    } else if (tailBytes > 0) {
        std::memmove(Block.get() + newTailStart, Block.get() + tailStart, tailBytes);
    }
    char* at = Block.get() + prefixEnd;
    PutLineEnd(at, firstEnd);
    at += firstEnd;
    if (middleBytes > 0)
        std::memcpy(at, middle.Block.get(), middleBytes);
    PutLineEnd(at + middleBytes, secondEnd);

    Ends = std::move(ends);
    Size = newSize;
    LineEndBytes = newSize - byteCount;
    StampValue = NewStamp();
}

void TextLines::clear()
{
    StampValue = NewStamp();
    Size = 0;
    LineEndBytes = 0;
    Ends.clear();
}

void TextLines::reserve(size_t lines, size_t bytes)
{
    Ends.reserve(lines);
    Grow(bytes);
}

LineList TextLines::ToList() const
{
    LineList lines;
    lines.reserve(size());
    for (std::string_view line : *this)
        lines.emplace_back(line);
    return lines;
}

bool operator==(const TextLines& a, const TextLines& b)
{
    return a.ByteCount() == b.ByteCount() && SameEntries(a, b);
}

bool operator==(const TextLines& a, const LineList& b)
{
    return SameEntries(a, b);
}

size_t TextLines::LineAt(size_t offset) const
{
    // The first line whose text ends at or after offset.
    size_t low = 0, high = Ends.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (size_t(Ends[mid]) < offset)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
