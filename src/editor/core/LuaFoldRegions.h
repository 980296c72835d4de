#pragma once
// The exact Lua mode's fold regions: "function", "if", "do" and "repeat" open one,
// "end" and "until" close one, as Lua pairs them ("while ... do" and "for ... do" open
// at their "do"); a long string or comment ("[==[ ... ]==]", "--[[ ... ]]") that goes
// on past its line folds up to where it closes. Words count only as tokens of code,
// matched with case. The depths go into the same LineFold as the classic regions', and
// FoldMatching makes of them levels that open only where a closing word follows.
#include "editor/core/FoldRegions.h"
#include "editor/core/ScriptScanner.h"

#include <vector>

// text, tokens and the states are those of ScanLuaLine for one line; carry is the
// previous line's LineFold::Carry.
LineFold FoldLuaLine(const char* text, const std::vector<ScriptToken>& tokens, int stateBefore,
                     int stateAfter, int carry);
