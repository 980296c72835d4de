#pragma once
// The highlighter's keyword list: sorted, compared without regard to case
// (Windows-1251 letters, Cyrillic included), duplicates dropped. The case is the code
// page's (Win1251Lower).
#include "editor/core/WordColumn.h"
#include "text/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Win1251CaseLess {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
};

class KeywordList {
public:
    // Adds a word unless an equal one (ignoring case) is present.
    void Add(std::string_view word);
    bool Contains(const char* word, size_t length) const;
    bool Contains(const std::string& word) const { return Contains(word.data(), word.size()); }
    void Clear();
    size_t Count() const { return Words ? Words->size() : 0; }
    // The words in sorted order, each in the spelling it was first added in.
    std::vector<std::string> Items() const;
    // Lets go of the room kept for more words, where nobody else reads them.
    void ShrinkToFit();
    // Changes whenever the list changes, so that editors know to restyle.
    unsigned Version() const { return Changes; }
    // Whether the list holds exactly these words, each in this spelling (the words of a
    // list with the same Items()), whatever the order they were added in.
    bool HoldsExactly(const WordColumn& words) const;
    // The words as they stand now, in the order added, in a copy that never changes. While
    // the list holds the same words, every call gives the same copy, also after the list
    // was refilled, so that its many readers tell whether the words changed by comparing
    // addresses.
    std::shared_ptr<const WordColumn> Snapshot() const;

    KeywordList() = default;
    KeywordList(const KeywordList& other) : Words(other.Words), Slots(other.Slots), Hashes(other.Hashes) {}
    KeywordList& operator=(const KeywordList& other);

private:
    // Words in the order they were added; an open-addressing table of their
    // indices, keyed by the hash of the case-folded word. A slot is four bytes, so that
    // the table of a project's rooms stays in the cache: a byte of the word's hash, to
    // pass over most other words without looking at them, and the index.
    struct Slot {
        static constexpr std::uint32_t IndexBits = 24;
        static constexpr std::uint32_t IndexMask = (1u << IndexBits) - 1;
        std::uint32_t Bits = 0;
        std::uint32_t Index() const { return Bits & IndexMask; } // into Words, plus one; 0: empty
        std::uint32_t Tag() const { return Bits >> IndexBits; }
    };
    const Slot* Find(const char* word, size_t length, std::uint32_t hash) const;
    void Grow();
    const WordColumn& WordsHeld() const;
    // Whether the list alone reads its words: the last snapshot given is no reader of its own.
    bool WordsOwned() const;
    // The words, to be changed: copied first while a snapshot or another list shares them.
    WordColumn& OwnWords();

    // Shared with the snapshots given out and with the lists copied from this one, so that
    // the words of a project (some 20,000 rooms) are held once however many editors look.
    // A snapshot lets go of the list's own copy where it holds the same words. Packed one
    // after another: a word costs its bytes and four more, not a string of its own.
    mutable std::shared_ptr<WordColumn> Words;
    std::vector<Slot> Slots; // size a power of two, or empty
    std::vector<std::uint32_t> Hashes; // of each word of Words, by index: growing reads them
    unsigned Changes = 0;
    // The last snapshot given and the version it was last found to hold for.
    mutable std::shared_ptr<const WordColumn> Taken;
    mutable unsigned TakenAt = 0;
};
