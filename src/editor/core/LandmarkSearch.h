#pragma once
// Finds a room or function line again by scanning the text: no line numbers are kept
// anywhere, so navigation looks for the landmark with the rules the outline uses.
#include "text/TextLines.h"

#include <string>
#include <vector>

// The first line whose text, trimmed of codes 0..32 at both ends, is ":" followed by
// exactly name; -1 when none.
int FindRoomLine(const TextLines& lines, const std::string& name);

// The first line whose first word is "function" (case-sensitive) and whose signature,
// built as the outline builds it, equals signature; -1 when none. A line that cannot be
// split into words is no landmark and the search goes on.
int FindFunctionLine(const TextLines& lines, const std::string& signature);
