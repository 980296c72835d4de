#pragma once
// Inputs and widgets several benchmarks share, made once on first use.
#include "EngineWords.h"

#include "text/TextFile.h"

#include <string>

class BenchHost;

// The generated script of that many lines (one seed per size).
const LineList& SharedScript(size_t lines);
// The script as the editor holds it: LF line ends, UTF-8.
const std::string& SharedScriptUtf8(size_t lines);

// The one host of the widget benchmarks, released before the application goes.
BenchHost& SharedHost();
