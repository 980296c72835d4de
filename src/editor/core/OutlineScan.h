#pragma once
// Splitting a script line into words, and the landmark scan of a script:
// rooms (a line whose first non-blank character is ':') and function
// definitions (a line whose first word is "function"). Toolkit-free.
#include "text/TextLines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

using sarray = std::vector<std::string>;

// The longest line SplitWords accepts; a line this long or longer is refused.
constexpr size_t MaxSplitLineLength = 4095;

// Cuts a line into words. Raises std::runtime_error for a quoted piece that is
// not closed before the end of the line and for a line of 4096 bytes or more.
sarray SplitWords(const std::string& line);

// The line without leading and trailing bytes of code 0 to 32.
std::string TrimBlanks(const std::string& line);

// True when the trimmed line starts with ':'; name receives everything after it.
// When scripts are read as Lua reads them (ScanMode), a line starting with "::" is a
// label of Lua's goto and no room.
bool RoomLabel(const std::string& line, std::string& name);
// A trimmed line that starts with "::" while scripts are read as Lua reads them.
bool IsLuaLabel(std::string_view trimmed);

// True when the first word is exactly "function"; when scripts are read as Lua reads
// them, also when the first two are "local" and "function" (the words after "function"
// are then the name and signature, as for a plain definition).
bool IsFunctionDefinition(const sarray& words);
// Whether a line may define a function, learnt without splitting it: false only where
// IsFunctionDefinition of its words is sure to be false. begin: the first byte above 32
// (SplitWords skips the same bytes). The first word may be "function" when it is that
// word, or when the line starts with a quoted or '#' run, which decodes to any text.
bool MayDefine(std::string_view line, size_t begin);
// A definition that names its function: a second word that is not empty. Only these
// become entries (a bare "function", or "function ''", names nothing).
bool DefinesNamedFunction(const sarray& words);

// The words after "function" joined with nothing between them, up to and
// including the first ")" (all of them when there is none). Used for the
// outline's entries and to find a definition line again from its entry.
std::string FunctionSignature(const sarray& words);

// The display text of a room in the completion list: navy, then the name.
std::string RoomDisplayText(const std::string& name);

enum class LandmarkKind {
    Room,
    Function,
    Sort, // a line that reached the function step without defining anything
};

// One step of an outline, in line order. Room and Function steps carry the
// texts that go into each consumer; Function and Sort steps re-sort the
// tree node that receives the outline (Resort), Room steps never do.
struct OutlineStep {
    LandmarkKind Kind = LandmarkKind::Sort;
    size_t Line = 0;      // index of the line in the text
    std::string Caption;  // tree and navigation text
    std::string Item;     // completion item list: matched and inserted
    std::string Insert;   // completion insert list: drawn
    std::string Keyword;  // highlighter keyword
    bool Resort = false;
};

// The function step for the words of one line: appends a Function step (or a
// Sort step for a line that defines nothing) to steps.
void FunctionStep(const sarray& words, size_t line, std::vector<OutlineStep>& steps);

// Scans every line. A line that SplitWords refuses is no landmark and reaches
// no function step; the scan goes on with the next line. Consecutive re-sorts
// with nothing added between them are given as one step.
std::vector<OutlineStep> ScanOutline(const TextLines& lines);
// ScanOutline's room and function steps only, for the word lists: without a tree to
// keep in order, its re-sorts are of no use.
std::vector<OutlineStep> ScanLandmarks(const TextLines& lines);
// The same over the lines [begin, end) only; each line's landmark is its own, so the
// steps are those of the whole scan that lie in the range.
std::vector<OutlineStep> ScanLandmarks(const TextLines& lines, size_t begin, size_t end);
