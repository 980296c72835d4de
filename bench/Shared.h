#pragma once
// Inputs and widgets several benchmarks share, made once on first use.
#include "text/TextFile.h"

#include <string>

class BenchHost;
struct WordLists;

// The generated script of that many lines (one seed per size).
const LineList& SharedScript(size_t lines);
// The script as the editor holds it: LF line ends, UTF-8.
const std::string& SharedScriptUtf8(size_t lines);

// The word lists as start-up loads them from the files in data/.
const WordLists& EngineWordLists();

// The one host of the widget benchmarks, released before the application goes.
BenchHost& SharedHost();
