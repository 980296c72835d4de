#pragma once
// What one script line tells of rooms: a room label (the outline's rule: the trimmed line
// begins with ':'), a function definition (the outline's rule), the links to rooms it holds
// (by the link patterns; none inside comments) and its words of prose. A pure function of
// (line bytes in Windows-1251, state at the line's start) -> (facts, state at its end), so
// that a changed line is scanned again alone, and the lines after it only while the state
// they start in changes. Toolkit-free.
#include "editor/core/LinkPatterns.h"
#include "text/TextLines.h"

#include <memory>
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

struct LinkAt {
    int Column = 0; // byte offset of the target's first byte in the line
    std::string Target;
    friend bool operator==(const LinkAt& a, const LinkAt& b) { return a.Column == b.Column && a.Target == b.Target; }
};

// What few lines hold: a label, a definition, links. Kept apart, so that the many lines
// holding none of them cost a state and a word count only.
struct LineLandmarks {
    bool IsRoom = false;
    int LabelColumn = 0; // a label's name: the byte after its colon
    // A room's name (everything after the colon, as the outline has it), or a function
    // definition's signature as the outline shows it; a line is never both.
    std::string Name;
    std::vector<LinkAt> Links;
    friend bool operator==(const LineLandmarks& a, const LineLandmarks& b)
    {
        return a.IsRoom == b.IsRoom && a.LabelColumn == b.LabelColumn && a.Name == b.Name && a.Links == b.Links;
    }
};

class LineFacts {
public:
    int EndState = 0;
    int ProseWords = 0; // words outside tags, comments and code

    bool IsRoom() const { return More && More->IsRoom; }
    const std::string& Room() const { return More && More->IsRoom ? More->Name : None().Name; }
    const std::string& Function() const { return More && !More->IsRoom ? More->Name : None().Name; }
    const std::vector<LinkAt>& Links() const { return More ? More->Links : None().Links; }
    int LabelColumn() const { return More ? More->LabelColumn : 0; }
    // Made on first use.
    LineLandmarks& Landmarks();

    LineFacts() = default;
    LineFacts(const LineFacts& other);
    LineFacts& operator=(const LineFacts& other);
    LineFacts(LineFacts&&) noexcept = default;
    LineFacts& operator=(LineFacts&&) noexcept = default;
    friend bool operator==(const LineFacts& a, const LineFacts& b);

private:
    static const LineLandmarks& None();
    std::unique_ptr<LineLandmarks> More;
};

using FileFacts = std::vector<LineFacts>;

LineFacts ScanRoomLine(std::string_view line, int startState, const LinkPatterns& patterns);
FileFacts ScanRoomFile(const TextLines& lines, const LinkPatterns& patterns);

// A link target or a name typed by the user compared with room names: the room rule's
// trimming (bytes of code 0 to 32 at both ends).
std::string TrimmedName(std::string_view name);
