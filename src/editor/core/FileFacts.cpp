/*
 * Stores the facts of a file's lines compactly and lets them be edited in place. Each line has a
 * 16-bit value with its end state and a capped word count; a line that needs more also has a
 * record in one shared byte pool, found through Marks, which is sorted by line. Changing a line
 * appends a new record and leaves the old bytes dead until CompactWhenWasteful drops them. Reading
 * decodes a record into views of the pool, so a Landmark must not be used after the facts change.
 */
#include "editor/core/FileFacts.h"

#include <algorithm>

namespace {
// Must agree with PutNumber byte for byte, as MarkOf sizes the pool by it.
size_t NumberSize(std::uint64_t value)
{
    size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

// Seven bits a byte, lowest first, the high bit set on every byte but the last: 300 becomes AC 02
// in hex.
char* PutNumber(char* out, std::uint64_t value)
{
    while (value >= 0x80) {
        *out++ = char(0x80 | (value & 0x7F));
        value >>= 7;
    }
    *out++ = char(value);
    return out;
}

// Moves the caller's pointer past the number. There is no end check, so it must point at a number
// written by PutNumber.
std::uint64_t TakeNumber(const char*& at)
{
    std::uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

// Columns and counts are kept as their 32-bit patterns, so that any int comes back as it went in.
std::uint64_t AsNumber(int value)
{
    // Through 32 bits first: -1 widened straight to 64 bits would take 10 bytes instead of 5 and
    // lose its top bit when MarkOf shifts the word count.
    return std::uint32_t(value);
}

int AsInt(std::uint64_t number)
{
    return int(std::int32_t(std::uint32_t(number)));
}

// Below this many bytes of dead records a pool is not worth compacting.
constexpr size_t kLeastGarbage = 4096;
} // namespace

const std::string& LineFacts::NoName()
{
    static const std::string none;
    return none;
}

void LineFacts::Clear()
{
    EndState = 0;
    ProseWords = 0;
    Marks.IsRoom = false;
    Marks.LabelColumn = 0;
    Marks.Name.clear();
    Marks.Links.clear();
}

void FileFacts::Landmark::LinkIterator::Read()
{
    // After the last link the next bytes belong to another record, or to none.
    if (Left == 0)
        return;
    Current.Column = AsInt(TakeNumber(At));
    const size_t size = size_t(TakeNumber(At));
    Current.Target = std::string_view(At, size);
    At += size;
}

std::uint16_t FileFacts::Pack(const LineFacts& line)
{
    // A negative or large count is stored as kManyWords, which says that the real one is in the
    // line's record; NeedsMark has to use the same limits.
    const unsigned words = line.ProseWords < 0 || unsigned(line.ProseWords) >= kManyWords ? kManyWords : unsigned(line.ProseWords);
    return std::uint16_t((words << StateBits) | (unsigned(line.EndState) & kStateMask));
}

bool FileFacts::NeedsMark(const LineFacts& line)
{
    return line.HasLandmarks() || line.ProseWords < 0 || unsigned(line.ProseWords) >= kManyWords;
}

FileFacts::Mark FileFacts::MarkOf(size_t k, const LineFacts& line)
{
    // The record's size is known before it is written, so the pool grows once for it and
    // its bytes are written in place: scanning a file writes one record for every few lines.
    const LineLandmarks& marks = line.Landmarks();
    // The room flag shares the first number with the word count: 5 words in a line with a room
    // give 11. Decode reads the fields in the order written here.
    const std::uint64_t head = (std::uint64_t(AsNumber(line.ProseWords)) << 1) | unsigned(marks.IsRoom);
    size_t size = NumberSize(head) + NumberSize(AsNumber(marks.LabelColumn)) + NumberSize(marks.Name.size())
        + marks.Name.size() + NumberSize(marks.Links.size());
    for (const LinkAt& link : marks.Links)
        size += NumberSize(AsNumber(link.Column)) + NumberSize(link.Target.size()) + link.Target.size();
    const size_t at = Pool.size();
    Pool.resize(at + size);
    // Taken after the resize, which may move the pool's bytes.
    char* out = &Pool[at];
    out = PutNumber(out, head);
    out = PutNumber(out, AsNumber(marks.LabelColumn));
    out = PutNumber(out, marks.Name.size());
    out = std::copy(marks.Name.begin(), marks.Name.end(), out);
    out = PutNumber(out, marks.Links.size());
    for (const LinkAt& link : marks.Links) {
        out = PutNumber(out, AsNumber(link.Column));
        out = PutNumber(out, link.Target.size());
        out = std::copy(link.Target.begin(), link.Target.end(), out);
    }
    return Mark{std::uint32_t(k), std::uint32_t(at)};
}

size_t FileFacts::RecordSize(const Mark& mark) const
{
    // A record does not store its length, so the end is found by stepping over its links.
    const Landmark landmark = Decode(mark);
    const char* end = landmark.LinksAt;
    for (size_t k = 0; k < landmark.Count; ++k) {
        TakeNumber(end);
        // The right side is evaluated first (C++17), so the target's size is added to a pointer
        // already past the size number.
        end += TakeNumber(end);
    }
    return size_t(end - (Pool.data() + mark.At));
}

// The first mark at or after line k, or the end. The binary search relies on Marks being in line
// order with at most one mark a line.
std::vector<FileFacts::Mark>::const_iterator FileFacts::MarkFrom(size_t k) const
{
    return std::lower_bound(Marks.begin(), Marks.end(), k, [](const Mark& m, size_t line) { return m.Line < line; });
}

FileFacts::Landmark FileFacts::LandmarkAt(size_t i) const
{
    // i counts marks, not lines.
    return Decode(Marks[i]);
}

FileFacts::Landmark FileFacts::Decode(const Mark& mark) const
{
    const char* at = Pool.data() + mark.At;
    Landmark landmark;
    landmark.LineNumber = mark.Line;
    const std::uint64_t first = TakeNumber(at);
    landmark.HoldsRoom = (first & 1) != 0;
    landmark.Words = AsInt(first >> 1);
    landmark.Column = AsInt(TakeNumber(at));
    const size_t nameSize = size_t(TakeNumber(at));
    landmark.Name = std::string_view(at, nameSize);
    at += nameSize;
    landmark.Count = size_t(TakeNumber(at));
    landmark.LinksAt = at;
    return landmark;
}

int FileFacts::ManyWords(size_t line) const
{
    // The line must have a mark, which is not tested here; a packed count of kManyWords guarantees
    // one.
    return LandmarkAt(size_t(MarkFrom(line) - Marks.begin())).ProseWords();
}

LineFacts FileFacts::operator[](size_t line) const
{
    LineFacts facts;
    facts.EndState = EndState(line);
    // Exact below kManyWords; otherwise the record's count replaces it below.
    facts.ProseWords = int(Packed[line] >> StateBits);
    const auto mark = MarkFrom(line);
    if (mark == Marks.end() || mark->Line != line)
        return facts;
    const Landmark landmark = LandmarkAt(size_t(mark - Marks.begin()));
    facts.ProseWords = landmark.ProseWords();
    LineLandmarks& marks = facts.Landmarks();
    marks.IsRoom = landmark.IsRoom();
    marks.LabelColumn = landmark.LabelColumn();
    // Names and targets are copied, so the result outlives changes to the pool.
    marks.Name = std::string(landmark.Name);
    for (const LinkView& link : landmark.Links())
        marks.Links.push_back({link.Column, std::string(link.Target)});
    return facts;
}

void FileFacts::push_back(const LineFacts& line)
{
    Packed.push_back(Pack(line));
    // The new line has the highest number, so appending its mark keeps Marks sorted.
    if (NeedsMark(line))
        Marks.push_back(MarkOf(Packed.size() - 1, line));
}

void FileFacts::Set(size_t k, const LineFacts& line)
{
    Packed[k] = Pack(line);
    const auto found = Marks.begin() + (MarkFrom(k) - Marks.cbegin());
    const bool had = found != Marks.end() && found->Line == k;
    // Before the mark is overwritten or erased, while it still leads to the old record.
    if (had)
        Forget(*found);
    if (NeedsMark(line)) {
        // Grows only Pool, so found stays valid.
        const Mark mark = MarkOf(k, line);
        if (had)
            *found = mark;
        else
            Marks.insert(found, mark);
    } else if (had) {
        Marks.erase(found);
    }
    CompactWhenWasteful();
}

void FileFacts::Replace(size_t first, size_t removed, const std::vector<LineFacts>& added)
{
    // Lines present on both sides are overwritten, so the tail of Packed moves only when the count
    // changes: 5 lines for 3 overwrite three and insert two.
    const size_t kept = std::min(removed, added.size());
    for (size_t k = 0; k < kept; ++k)
        Packed[first + k] = Pack(added[k]);
    if (added.size() > removed) {
        std::vector<std::uint16_t> more;
        more.reserve(added.size() - removed);
        for (size_t k = removed; k < added.size(); ++k)
            more.push_back(Pack(added[k]));
        Packed.insert(Packed.begin() + long(first + removed), more.begin(), more.end());
    } else if (removed > added.size()) {
        Packed.erase(Packed.begin() + long(first + added.size()), Packed.begin() + long(first + removed));
    }

    // Both bounds are looked up by the old line numbers, so this comes before the marks behind the
    // range are renumbered.
    const size_t low = size_t(MarkFrom(first) - Marks.cbegin());
    const size_t high = size_t(MarkFrom(first + removed) - Marks.cbegin());
    for (size_t m = low; m < high; ++m)
        Forget(Marks[m]);
    if (added.size() != removed)
        for (size_t m = high; m < Marks.size(); ++m)
            Marks[m].Line = std::uint32_t(Marks[m].Line + added.size() - removed);
    std::vector<Mark> fresh;
    for (size_t k = 0; k < added.size(); ++k)
        if (NeedsMark(added[k]))
            fresh.push_back(MarkOf(first + k, added[k]));
    // Fresh marks reuse the slots of the removed ones; the surplus is inserted or the slots left
    // over are erased. Three old marks and one fresh: one overwritten, two erased.
    const size_t overwritten = std::min(high - low, fresh.size());
    std::copy(fresh.begin(), fresh.begin() + long(overwritten), Marks.begin() + long(low));
    if (fresh.size() > overwritten)
        Marks.insert(Marks.begin() + long(low + overwritten), fresh.begin() + long(overwritten), fresh.end());
    else
        Marks.erase(Marks.begin() + long(low + overwritten), Marks.begin() + long(high));
    // Last, since compacting keeps just the records that Marks lead to.
    CompactWhenWasteful();
}

void FileFacts::CompactWhenWasteful()
{
    // At least half of the pool must be dead, so a compaction copies no more than it frees: 5000
    // dead bytes of 12000 stay, 6000 go.
    if (Garbage < kLeastGarbage || Garbage * 2 < Pool.size())
        return;
    std::string pool;
    pool.reserve(Pool.size() - Garbage);
    for (Mark& mark : Marks) {
        const size_t at = pool.size();
        // RecordSize reads the old pool through mark.At, so the offset changes only after the copy
        // and the pool is replaced after the loop.
        pool.append(Pool, mark.At, RecordSize(mark));
        mark.At = std::uint32_t(at);
    }
    Pool = std::move(pool);
    Garbage = 0;
}

void FileFacts::clear()
{
    Packed.clear();
    Marks.clear();
    Pool.clear();
    Garbage = 0;
}

void FileFacts::ShrinkToFit()
{
    Packed.shrink_to_fit();
    Marks.shrink_to_fit();
    Pool.shrink_to_fit();
}

size_t FileFacts::BytesHeld() const
{
    // Capacities, not sizes: spare room and dead records count too.
    return Packed.capacity() * sizeof(std::uint16_t) + Marks.capacity() * sizeof(Mark) + Pool.capacity();
}

bool operator==(const FileFacts& a, const FileFacts& b)
{
    if (a.Packed != b.Packed || a.Marks.size() != b.Marks.size())
        return false;
    // Records are compared by content, as equal facts may lie at different offsets after different
    // edits.
    for (size_t i = 0; i < a.Marks.size(); ++i) {
        const FileFacts::Landmark x = a.LandmarkAt(i), y = b.LandmarkAt(i);
        if (x.Line() != y.Line() || x.IsRoom() != y.IsRoom() || x.LabelColumn() != y.LabelColumn()
            || x.ProseWords() != y.ProseWords() || x.Room() != y.Room() || x.Function() != y.Function()
            || x.LinkCount() != y.LinkCount())
            return false;
        // Needs no end check: the link counts were found equal above.
        auto l = x.Links().begin();
        for (const LinkView& link : y.Links()) {
            if (l->Column != link.Column || l->Target != link.Target)
                return false;
            ++l;
        }
    }
    return true;
}
