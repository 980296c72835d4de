#include "editor/core/KeywordList.h"

#include "text/CodePage.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
int CompareNoCase(const char* a, size_t na, const char* b, size_t nb)
{
    const unsigned char* lower = Win1251LowerTable();
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = lower[static_cast<unsigned char>(a[i])];
        unsigned char y = lower[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}
} // namespace

bool Win1251CaseLess::operator()(const std::string& a, const std::string& b) const
{
    return CompareNoCase(a.data(), a.size(), b.data(), b.size()) < 0;
}

namespace {
// FNV-1a over the case-folded bytes, so that words equal but for case hash alike.
std::uint32_t FoldedHash(const char* word, size_t length)
{
    const unsigned char* lower = Win1251LowerTable();
    std::uint32_t h = 2166136261u;
    for (size_t k = 0; k < length; ++k) {
        h ^= lower[static_cast<unsigned char>(word[k])];
        h *= 16777619u;
    }
    return h * 0x9E3779B9u; // spreads the low bits into the high ones, which place a word
}

// A word's first slot comes from the top bits of its hash, so that growing the
// table keeps the words in the order they were in and fills the new one front to back.
size_t HomeSlot(std::uint32_t hash, size_t size)
{
    return size_t((std::uint64_t(hash) * size) >> 32);
}

// The byte of the hash a slot keeps: the lowest, which places no word in a table of
// fewer than 2^24 slots.
std::uint32_t TagOf(std::uint32_t hash)
{
    return hash & 0xFFu;
}
} // namespace

const KeywordList::Slot* KeywordList::Find(const char* word, size_t length, std::uint32_t hash) const
{
    if (Slots.empty())
        return nullptr;
    const size_t mask = Slots.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    for (size_t k = HomeSlot(hash, Slots.size());; k = (k + 1) & mask) {
        const Slot& slot = Slots[k];
        if (slot.Index() == 0)
            return &slot;
        if (slot.Tag() == tag && Hashes[slot.Index() - 1] == hash) {
            const std::string_view w = (*Words)[slot.Index() - 1];
            if (CompareNoCase(w.data(), w.size(), word, length) == 0)
                return &slot;
        }
    }
}

void KeywordList::Grow()
{
    // Four times as large: each slot is moved fewer times, for a table that stays
    // an eighth to a half full.
    std::vector<Slot> bigger(Slots.empty() ? 64 : Slots.size() * 4);
    const size_t mask = bigger.size() - 1;
    for (const Slot& slot : Slots) {
        if (slot.Index() == 0)
            continue;
        size_t k = HomeSlot(Hashes[slot.Index() - 1], bigger.size());
        while (bigger[k].Index() != 0)
            k = (k + 1) & mask;
        bigger[k] = slot;
    }
    Slots.swap(bigger);
}

const WordColumn& KeywordList::WordsHeld() const
{
    static const WordColumn none;
    return Words ? *Words : none;
}

bool KeywordList::WordsOwned() const
{
    return Words && Words.use_count() <= 1 + long(Taken && Taken == Words);
}

WordColumn& KeywordList::OwnWords()
{
    // With nobody else holding the last snapshot given, the words change in place and it
    // is given no more.
    if (!Words)
        Words = std::make_shared<WordColumn>();
    else if (!WordsOwned())
        Words = std::make_shared<WordColumn>(*Words);
    else if (Taken == Words)
        Taken.reset();
    return *Words;
}

void KeywordList::ShrinkToFit()
{
    if (WordsOwned())
        Words->ShrinkToFit();
    Hashes.shrink_to_fit();
}

void KeywordList::Add(std::string_view word)
{
    // The table is kept at most half full, so a probe always meets an empty slot.
    if ((Count() + 1) * 2 > Slots.size())
        Grow();
    const std::uint32_t hash = FoldedHash(word.data(), word.size());
    Slot* slot = const_cast<Slot*>(Find(word.data(), word.size(), hash));
    if (slot->Index() != 0)
        return;
    if (Count() >= Slot::IndexMask)
        throw std::length_error("В списке ключевых слов не может быть больше 16 777 215 слов");
    WordColumn& words = OwnWords();
    words.push_back(word);
    Hashes.push_back(hash);
    slot->Bits = (TagOf(hash) << Slot::IndexBits) | std::uint32_t(words.size());
    ++Changes;
}

bool KeywordList::Contains(const char* word, size_t length) const
{
    const Slot* slot = Find(word, length, FoldedHash(word, length));
    return slot && slot->Index() != 0;
}

std::vector<std::string> KeywordList::Items() const
{
    std::vector<std::string> sorted = WordsHeld().ToList();
    // No two words are equal ignoring case, so the order is total.
    std::sort(sorted.begin(), sorted.end(), Win1251CaseLess());
    return sorted;
}

void KeywordList::Clear()
{
    if (Count() > 0)
        ++Changes;
    // Shared words stay as they are for those who hold them; a refill starts a list anew.
    if (Words && Words.use_count() == 1)
        Words->clear();
    else
        Words.reset();
    Slots.clear();
    Hashes.clear();
}

KeywordList& KeywordList::operator=(const KeywordList& other)
{
    if (this != &other) {
        Words = other.Words;
        Slots = other.Slots;
        Hashes = other.Hashes;
        ++Changes;
    }
    return *this;
}

bool KeywordList::HoldsExactly(const WordColumn& words) const
{
    const WordColumn& held = WordsHeld();
    if (held.size() != words.size())
        return false;
    if (held == words)
        return true; // added in the same order, as a refill from the same texts does
    // No two words are equal ignoring case: as many words, each found, are the same words.
    for (const std::string_view word : words) {
        const Slot* slot = Find(word.data(), word.size(), FoldedHash(word.data(), word.size()));
        if (!slot || slot->Index() == 0 || held[slot->Index() - 1] != word)
            return false;
    }
    return true;
}

std::shared_ptr<const WordColumn> KeywordList::Snapshot() const
{
    if (Taken && TakenAt == Changes)
        return Taken;
    if (!Words)
        Words = std::make_shared<WordColumn>();
    if (Taken && Taken != Words && *Taken == *Words) {
        // Refilled with the same words in the same order: one copy of them is kept.
        Words = std::const_pointer_cast<WordColumn>(Taken);
    } else if (!Taken || !HoldsExactly(*Taken)) {
        Taken = Words;
    }
    TakenAt = Changes;
    return Taken;
}
