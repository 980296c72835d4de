#pragma once
// A text's lines joined with CR LF between them, as the find and replace searches see a
// text, made from its stored Windows-1251 lines: a copy, where converting the editor's
// UTF-8 text to the same bytes reads and decodes every character.
#include "text/TextLines.h"

#include <string>
#include <vector>

// The lines with CR LF between them (none after the last one) and where each line starts
// in that text; no lines give an empty text with one line start.
std::string JoinCrLfBetween(const TextLines& lines, std::vector<size_t>& lineStarts);
