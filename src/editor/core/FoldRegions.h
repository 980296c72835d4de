#pragma once
// The editor's fold regions: "--[[" ... "]]", and "repeat", "if", "for",
// "while", "function" ... "end". Fold levels are computed one line at a time
// from the line's tokens and the carry of the line before.
//
// Regions are found in the scanner's tokens, not in the raw text: the words
// count only as whole words outside strings and comments (matched with case),
// "--[[" only where it opens a block comment and "]]" only where it closes
// that comment. So a comment such as "-- if you like", a string holding "end"
// or a long bracket string "[[...]]" never unbalances the folding of the code
// around it, and what folds is exactly what the colours show as code.
// A "repeat" block folds up to the matching "end", like the other openers;
// "until" closes nothing. An "end" with nothing open is ignored.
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

struct LineFold {
    int Level = FoldLevelBase; // the line's fold level, header flag included
    int Carry = FoldCarry::Start;
};

// The fold level of one line. text and tokens are the line as ScanLine gave
// them (one line only); stateBefore and stateAfter are the scanner states at
// the line's start and end; carry is the previous line's LineFold::Carry.
LineFold FoldLine(const char* text, const std::vector<ScriptToken>& tokens, int stateBefore,
                  int stateAfter, int carry);

// Depth (level without base and flags) and header flag of a fold level.
inline int FoldDepth(int level)
{
    return (level & FoldLevelNumberMask) - FoldLevelBase;
}
inline bool IsFoldHeader(int level)
{
    return (level & FoldLevelHeaderFlag) != 0;
}
