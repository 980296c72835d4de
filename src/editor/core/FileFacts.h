#pragma once
// What the room scan learns of one line, and the facts of a whole file kept compactly:
// every line costs two bytes (its end state and its count of prose words), and only the
// few lines that hold a label, a definition or links keep more, their names and targets
// packed one after another in one block of bytes. A project's facts are held for every
// line of every text while it is open, so a line must cost next to nothing. Toolkit-free;
// names are Windows-1251 bytes.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

struct LinkAt {
    int Column = 0; // byte offset of the target's first byte in the line
    std::string Target;
    friend bool operator==(const LinkAt& a, const LinkAt& b) { return a.Column == b.Column && a.Target == b.Target; }
};

// What few lines hold: a label, a definition, links.
struct LineLandmarks {
    bool IsRoom = false;
    int LabelColumn = 0; // a label's name: the byte after its colon
    // A room's name (everything after the colon, as the outline has it), or a function
    // definition's signature as the outline shows it; a line is never both.
    std::string Name;
    std::vector<LinkAt> Links;
    bool Any() const { return IsRoom || !Name.empty() || !Links.empty(); }
    friend bool operator==(const LineLandmarks& a, const LineLandmarks& b)
    {
        return a.IsRoom == b.IsRoom && a.LabelColumn == b.LabelColumn && a.Name == b.Name && a.Links == b.Links;
    }
};

// One line's facts as the scan gives them.
class LineFacts {
public:
    int EndState = 0;
    int ProseWords = 0; // words outside tags, comments and code

    bool IsRoom() const { return Marks.IsRoom; }
    const std::string& Room() const { return Marks.IsRoom ? Marks.Name : NoName(); }
    const std::string& Function() const { return Marks.IsRoom ? NoName() : Marks.Name; }
    const std::vector<LinkAt>& Links() const { return Marks.Links; }
    int LabelColumn() const { return Marks.LabelColumn; }
    bool HasLandmarks() const { return Marks.Any(); }
    const LineLandmarks& Landmarks() const { return Marks; }
    LineLandmarks& Landmarks() { return Marks; }
    // Back to a line with nothing, keeping what was allocated for the next line.
    void Clear();

    friend bool operator==(const LineFacts& a, const LineFacts& b)
    {
        return a.EndState == b.EndState && a.ProseWords == b.ProseWords && a.Marks == b.Marks;
    }

private:
    static const std::string& NoName();
    LineLandmarks Marks;
};

// A link as the facts hold it: the target is a view into them, valid until they change.
struct LinkView {
    int Column = 0;
    std::string_view Target;
};

class FileFacts {
public:
    // The lines that hold a label, a definition or links, one at a time; a view into the
    // facts, valid until they change.
    class Landmark {
    public:
        class LinkIterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = LinkView;
            using difference_type = std::ptrdiff_t;
            using pointer = const LinkView*;
            using reference = const LinkView&;
            LinkIterator() = default;
            LinkIterator(const char* at, size_t left) : At(at), Left(left) { Read(); }
            const LinkView& operator*() const { return Current; }
            const LinkView* operator->() const { return &Current; }
            LinkIterator& operator++()
            {
                --Left;
                Read();
                return *this;
            }
            friend bool operator==(const LinkIterator& a, const LinkIterator& b) { return a.Left == b.Left; }
            friend bool operator!=(const LinkIterator& a, const LinkIterator& b) { return a.Left != b.Left; }

        private:
            void Read();
            const char* At = nullptr;
            size_t Left = 0;
            LinkView Current;
        };
        struct LinkRange {
            LinkIterator First;
            LinkIterator begin() const { return First; }
            LinkIterator end() const { return LinkIterator(); }
        };

        size_t Line() const { return LineNumber; }
        bool IsRoom() const { return HoldsRoom; }
        int LabelColumn() const { return Column; }
        std::string_view Room() const { return HoldsRoom ? Name : std::string_view(); }
        std::string_view Function() const { return HoldsRoom ? std::string_view() : Name; }
        size_t LinkCount() const { return Count; }
        LinkRange Links() const { return {LinkIterator(LinksAt, Count)}; }
        int ProseWords() const { return Words; }

    private:
        friend class FileFacts;
        size_t LineNumber = 0;
        bool HoldsRoom = false;
        int Column = 0;
        int Words = 0;
        std::string_view Name;
        const char* LinksAt = nullptr;
        size_t Count = 0;
    };

    size_t size() const { return Packed.size(); }
    bool empty() const { return Packed.empty(); }
    int EndState(size_t line) const { return Packed[line] & kStateMask; }
    int ProseWords(size_t line) const
    {
        const unsigned words = Packed[line] >> StateBits;
        return words < kManyWords ? int(words) : ManyWords(line);
    }
    // One line's facts whole, its landmarks copied out.
    LineFacts operator[](size_t line) const;

    // The lines with landmarks, in line order (and those with more prose words than a
    // line's two bytes hold, which have no landmark but their count).
    size_t LandmarkCount() const { return Marks.size(); }
    Landmark LandmarkAt(size_t i) const;

    void reserve(size_t lines) { Packed.reserve(lines); }
    // No lines, the room kept for the next ones.
    void clear();
    void push_back(const LineFacts& line);
    // Line k's facts become line's.
    void Set(size_t k, const LineFacts& line);
    // Lines [first, first + removed) become added; the lines after move with them.
    void Replace(size_t first, size_t removed, const std::vector<LineFacts>& added);

    // Lets go of the room kept for growth: for facts that are done growing. A copy is
    // made at its size too.
    void ShrinkToFit();
    // The bytes this holds (what was allocated for it), to tell what the facts cost.
    size_t BytesHeld() const;

    // The bits of a line's end state that are kept: every scan state fits in them.
    static constexpr unsigned StateBits = 6;

    // Equal when every line answers alike, however the bytes lie.
    friend bool operator==(const FileFacts& a, const FileFacts& b);
    friend bool operator!=(const FileFacts& a, const FileFacts& b) { return !(a == b); }

private:
    // A line's end state in the low bits, its prose words above them; a count too large
    // for them is kept with the line's landmarks.
    static constexpr std::uint16_t kStateMask = (1u << StateBits) - 1;
    static constexpr unsigned kManyWords = 0xFFFFu >> StateBits;
    // A line with landmarks (or more words than a packed line holds): where its record
    // lies in Pool (its length is read from the record itself).
    struct Mark {
        std::uint32_t Line;
        std::uint32_t At;
    };
    int ManyWords(size_t line) const;
    static std::uint16_t Pack(const LineFacts& line);
    static bool NeedsMark(const LineFacts& line);
    Mark MarkOf(size_t k, const LineFacts& line);
    // The first mark at or after line k.
    std::vector<Mark>::const_iterator MarkFrom(size_t k) const;
    Landmark Decode(const Mark& mark) const;
    size_t RecordSize(const Mark& mark) const;
    void Forget(const Mark& mark) { Garbage += RecordSize(mark); }
    // Drops the records no mark points to once they are most of the pool.
    void CompactWhenWasteful();

    std::vector<std::uint16_t> Packed;
    std::vector<Mark> Marks; // in line order
    // The marks' records one after another: words and whether a room, the label's column,
    // the name, then the links, each its column and target; the numbers as varints.
    std::string Pool;
    size_t Garbage = 0;      // bytes of records no mark points to any longer
};
