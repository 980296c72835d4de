#pragma once
// How the editors read scripts: as they always have, or as Lua reads them ("Точная
// подсветка Lua", off by default). One mode for the whole IDE, set at start from its
// settings and from the menu; each highlighter restyles its editor when it changes.
#include "editor/core/FoldRegions.h"
#include "editor/core/ScriptScanner.h"

#include <cstddef>
#include <vector>

class KeywordList;

enum class ScanMode { Classic, ExactLua };

ScanMode CurrentScanMode();
void SetScanMode(ScanMode mode);

// A mode's line scanner (ScanLine's contract) and its fold depths (FoldLine's).
struct ScanFunctions {
    int (*Scan)(const char* text, size_t length, int state, const KeywordList& keywords,
                std::vector<ScriptToken>& tokens);
    LineFold (*Fold)(const char* text, const std::vector<ScriptToken>& tokens, int stateBefore,
                     int stateAfter, int carry);
};
const ScanFunctions& ScanFunctionsOf(ScanMode mode);
