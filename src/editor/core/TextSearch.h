#pragma once
// Find and replace over a Windows-1251 text (an editor's lines joined with CR LF).
// Offsets count bytes from 0; every byte is one character of the text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SearchOptions {
    // The match may not continue a word on either side (letters of both alphabets,
    // digits and '_' are word characters; the start and end of the text are borders).
    bool WholeWord = false;
    // Off: letters compare without regard to case (Latin and Cyrillic).
    bool MatchCase = true;
};

constexpr size_t NotFound = std::string_view::npos;

// A Windows-1251 letter, digit or underscore.
bool IsWin1251WordChar(unsigned char c);

// Offset of the first occurrence of pattern that starts at from or later; NotFound
// when there is none. An empty pattern is never found.
size_t FindText(std::string_view text, std::string_view pattern, size_t from,
                const SearchOptions& options);

// True when text holds an occurrence of pattern exactly at pos (the same test the
// search makes, word borders included).
bool IsOccurrenceAt(std::string_view text, size_t pos, std::string_view pattern,
                    const SearchOptions& options);

// The occurrences that replace-all replaces, as offsets into the original text in
// ascending order: the first from the top, each further one searched after the end of
// the previous replacement, in the text as it stands after that replacement. A
// replacement that contains the pattern is therefore never searched again.
std::vector<size_t> ReplaceAllPositions(std::string_view text, std::string_view pattern,
                                        std::string_view replacement,
                                        const SearchOptions& options);

struct ReplaceAllResult {
    std::string Text;
    size_t Count = 0;
};

// Replaces every occurrence as ReplaceAllPositions finds them, in one pass.
ReplaceAllResult ReplaceAll(std::string_view text, std::string_view pattern,
                            std::string_view replacement, const SearchOptions& options);
