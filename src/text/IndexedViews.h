/*
 * Lets range loops and standard algorithms walk a list that can only be indexed. An iterator is a
 * pointer to the list and a position: moving it changes the position alone, and the list is asked
 * for an entry when the iterator is read. The list must therefore outlive its iterators and stay
 * at the same address. The comparison uses no iterators, only size() and indexing on both sides.
 */
#pragma once
// For lists that keep their entries in one block of bytes and hand each out as a view:
// an iterator that walks such a list by index, and the comparison of one with a list of
// strings. Toolkit-free.
#include <cstddef>
#include <iterator>
#include <string_view>

template <class List>
class IndexedViewIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    // Belongs to no list: it can be assigned to, but reading it would go through a null pointer.
    IndexedViewIterator() = default;
    IndexedViewIterator(const List* list, size_t index) : Owner(list), Index(index) {}
    std::string_view operator*() const { return (*Owner)[Index]; }
    // The position is made signed before the addition, so a negative n steps back: at index 5, n =
    // -2 reads entry 3.
    std::string_view operator[](difference_type n) const { return (*Owner)[size_t(difference_type(Index) + n)]; }
    IndexedViewIterator& operator++() { ++Index; return *this; }
    IndexedViewIterator operator++(int) { IndexedViewIterator old = *this; ++Index; return old; }
    IndexedViewIterator& operator--() { --Index; return *this; }
    IndexedViewIterator operator--(int) { IndexedViewIterator old = *this; --Index; return old; }
    IndexedViewIterator& operator+=(difference_type n) { Index = size_t(difference_type(Index) + n); return *this; }
    IndexedViewIterator& operator-=(difference_type n) { Index = size_t(difference_type(Index) - n); return *this; }
    friend IndexedViewIterator operator+(IndexedViewIterator i, difference_type n) { return i += n; }
    friend IndexedViewIterator operator+(difference_type n, IndexedViewIterator i) { return i += n; }
    friend IndexedViewIterator operator-(IndexedViewIterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const IndexedViewIterator& a, const IndexedViewIterator& b)
    {
        // Converted before subtracting, so that an earlier iterator minus a later one is negative:
        // 2 and 5 give -3.
        return difference_type(a.Index) - difference_type(b.Index);
    }
    // Here and in the comparisons below only positions count, so both iterators must come from the
    // same list.
    friend bool operator==(const IndexedViewIterator& a, const IndexedViewIterator& b) { return a.Index == b.Index; }
    friend bool operator!=(const IndexedViewIterator& a, const IndexedViewIterator& b) { return a.Index != b.Index; }
    friend bool operator<(const IndexedViewIterator& a, const IndexedViewIterator& b) { return a.Index < b.Index; }
    friend bool operator>(const IndexedViewIterator& a, const IndexedViewIterator& b) { return a.Index > b.Index; }
    friend bool operator<=(const IndexedViewIterator& a, const IndexedViewIterator& b) { return a.Index <= b.Index; }
    friend bool operator>=(const IndexedViewIterator& a, const IndexedViewIterator& b) { return a.Index >= b.Index; }

private:
    const List* Owner = nullptr;
    size_t Index = 0;
};

// Whether both hold the same entries in the same order.
template <class A, class B>
bool SameEntries(const A& a, const B& b)
{
    // Equal sizes also keep b[i] in range below, where the loop is bounded by a alone; two empty
    // lists are the same.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::string_view(a[i]) != std::string_view(b[i]))
            return false;
    return true;
}
