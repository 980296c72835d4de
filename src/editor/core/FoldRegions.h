#pragma once
// The editor's fold regions: "--[[" ... "]]", and "repeat", "if", "for",
// "while", "function" ... "end". A line's depths are computed one line at a
// time from the line's tokens and the carry of the line before; its fold level
// also needs the lines below it (FoldMatching), since a region opens only where
// its closing text follows.
//
// Regions are found in the scanner's tokens, not in the raw text: the words
// count only as whole words outside strings and comments (matched with case),
// "--[[" only where it opens a block comment and "]]" only where it closes
// that comment. So a comment such as "-- if you like", a string holding "end"
// or a long bracket string "[[...]]" never unbalances the folding of the code
// around it, and what folds is exactly what the colours show as code.
// A "repeat" block folds up to the matching "end", like the other openers;
// "until" closes nothing. An "end" with nothing open is ignored, and an opener
// that nothing below closes ("for" in English prose, a "repeat" with no "end"
// after it, a comment left open) folds nothing.
#include "editor/core/ScriptScanner.h"

#include <vector>

// Fold level values as the editor component takes them: the depth added to
// FoldLevelBase, plus FoldLevelHeaderFlag on a line that opens a region.
constexpr int FoldLevelBase = 0x400;
constexpr int FoldLevelNumberMask = 0x0FFF;
constexpr int FoldLevelHeaderFlag = 0x2000;

// What one line hands to the next, packed into an int.
namespace FoldCarry {
constexpr int DepthMask = 0x0FFF;     // regions open at the line's end
constexpr int InCommentFlag = 0x1000; // inside a block comment that "--[[" opened
constexpr int MaxDepth = FoldLevelNumberMask - FoldLevelBase;
constexpr int Start = 0; // carry before the first line
} // namespace FoldCarry

// The depths of one line as if every region opened were closed somewhere: at its
// start, the lowest it reaches, and at its end (in Carry, with what the next line needs).
struct LineFold {
    int Before = 0;
    int Lowest = 0;
    int Carry = FoldCarry::Start;
    int After() const { return Carry & FoldCarry::DepthMask; }
};

// The depths of one line. text and tokens are the line as ScanLine gave them (one
// line only); stateBefore and stateAfter are the scanner states at the line's start
// and end; carry is the previous line's LineFold::Carry.
LineFold FoldLine(const char* text, const std::vector<ScriptToken>& tokens, int stateBefore,
                  int stateAfter, int carry);

// The lowest depth that no line below goes under, when there are no lines below.
constexpr int NoFloor = FoldCarry::MaxDepth + 1;

// The fold level of a line from its depths and floor, the lowest depth any line
// below it reaches: the regions open at or under the floor are never closed, so
// they count for nothing. A line heads a region when it opens more than it has
// closed and what it opens is closed below.
int FoldLevelOf(const LineFold& fold, int floor);

// Depth (level without base and flags) and header flag of a fold level.
inline int FoldDepth(int level)
{
    return (level & FoldLevelNumberMask) - FoldLevelBase;
}
inline bool IsFoldHeader(int level)
{
    return (level & FoldLevelHeaderFlag) != 0;
}
