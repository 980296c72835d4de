#pragma once
// One unsaved text as the recovery journal keeps it, and its bytes on disk. The reader
// trusts nothing: a file cut short, written by another version or by anyone else is
// refused whole, never half read.
#include "text/TextLines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct JournalEntry {
    std::string ProjectFile;  // the project file as the registry names it (Windows-1251); empty: never saved
    std::string ProjectTitle; // Windows-1251
    std::string Name;         // the text's name as stored in the project (Windows-1251)
    int64_t TimeMs = 0;       // when the text was taken, milliseconds since 1970
    uint64_t LineCount = 0;   // 0: no lines at all; 1 with an empty text: one empty line
    std::string Text;         // Windows-1251, lines split at CR, LF or CR LF
};

// The bytes of an entry file.
std::string EncodeJournalEntry(const JournalEntry& entry);
// The entry those bytes hold; none when they are not a whole entry of this format.
std::optional<JournalEntry> DecodeJournalEntry(std::string_view bytes);

// The entry's lines as the editor took them.
TextLines JournalEntryLines(const JournalEntry& entry);
// The line count an entry of that text gets.
uint64_t JournalLineCount(const std::string& text, bool noLines);

// The name of the entry file of one text of one project: the same text always gets the same file.
std::string JournalEntryFileName(const std::string& projectKey, const std::string& name);
// The ending of entry files; anything else in the folder (a write cut short) is not an entry.
extern const char* const JournalEntrySuffix;

// A 64-bit FNV-1a hash, for names and for the checksum of an entry.
uint64_t Fnv1a64(std::string_view bytes, uint64_t seed = 14695981039346656037ull);
