#pragma once
// What one script line tells of rooms: a room label (the outline's rule: the trimmed line
// begins with ':'), a function definition (the outline's rule), the links to rooms it holds
// (by the link patterns; none inside comments) and its words of prose. A pure function of
// (line bytes in Windows-1251, state at the line's start) -> (facts, state at its end), so
// that a changed line is scanned again alone, and the lines after it only while the state
// they start in changes. Toolkit-free.
#include "editor/core/FileFacts.h"
#include "editor/core/LinkPatterns.h"
#include "text/TextLines.h"

#include <string>
#include <string_view>
#include <vector>

// The state a line ends in. The low bits are the highlighter's block state (ScanState), so
// that a comment is a comment exactly where the editor shows one; the others are the HTML
// the scan is inside.
namespace RoomScanState {
constexpr int BlockMask = 0x3;      // the highlighter's block comment or long bracket
constexpr int InCode = 0x4;         // between <lua> and </lua>
constexpr int InTag = 0x8;          // after a tag's '<', before its '>'
constexpr int InHtmlComment = 0x10; // after "<!--", before "-->"
constexpr int OpeningCode = 0x20;   // inside a <lua ...> tag that spans lines
} // namespace RoomScanState

LineFacts ScanRoomLine(std::string_view line, int startState, const LinkPatterns& patterns);
// The same into facts, which are cleared first: a scan of many lines reuses one.
void ScanRoomLine(std::string_view line, int startState, const LinkPatterns& patterns, LineFacts& facts);
// Every line, each from the state the one before it ended in; the facts trimmed to their size.
FileFacts ScanRoomFile(const TextLines& lines, const LinkPatterns& patterns);

// A link target or a name typed by the user compared with room names: the room rule's
// trimming (bytes of code 0 to 32 at both ends).
std::string TrimmedName(std::string_view name);
