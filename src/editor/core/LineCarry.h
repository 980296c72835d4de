#pragma once
// What a script line hands to the line below, read without making its tokens and straight
// from the editor's bytes: the state the scanner ends it in and the line's fold depths,
// exactly as ScanLine and FoldLine give them for the line's Windows-1251 bytes. The
// highlighter reads the lines above the ones it is to show this way, several times faster
// than styling them, so that styling can start where the screen does.
#include "editor/core/FoldRegions.h"

#include <cstddef>

struct LineCarry {
    int State = 0;
    LineFold Fold;
};

// text is one line of the editor's UTF-8, without its line end, read as
// Utf8ToWin1251ForScan reads it; state and carry are what the line above handed down
// (ScanState, FoldCarry). For text where Utf8ScanHasLongAscii is true, the line's
// Windows-1251 bytes are to be scanned instead.
LineCarry CarryScriptLine(const char* text, size_t length, int state, int carry);
