#pragma once
// The completion painter's walk over a display text: which characters are
// drawn in which colour and style. Toolkit-free; the painter only draws runs.
//
// Codes of a display text (Windows-1251 bytes):
//   1 x x x, 2 x x x   skipped, no effect
//   3 L                style letter: B/b bold on/off, I/i italic, U/u underline
//   9                  tab: toggles bold; turning it off moves the pen 1 px right
//   15 R G B           text colour
//   30                 maroon
//   "("                blue, bold off, then "(" is drawn
//   ")"                ")" drawn, then black, bold on
// A code cut off by the end of the text ends the walk: nothing of it is drawn
// and it changes nothing.
#include <cstdint>
#include <string>
#include <vector>

struct TextColour {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TextColour& o) const { return R == o.R && G == o.G && B == o.B; }
    bool operator!=(const TextColour& o) const { return !(*this == o); }
};

struct TextStyle {
    bool OwnColour = true; // the list's own text colour (no colour code met yet)
    TextColour Colour;     // when OwnColour is false
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TextStyle& o) const;
    bool operator!=(const TextStyle& o) const { return !(*this == o); }
};

// Consecutive characters drawn in one style.
struct DrawRun {
    int PenShift = 0;  // pixels the pen moves right before this run is drawn
    TextStyle Style;
    std::string Text;  // the bytes drawn, each advancing the pen by its width
};

// The runs of a display text, starting from the list font's own style
// (initial.OwnColour should be true; Bold/Italic/Underline as the font has them).
std::vector<DrawRun> WalkCompletionText(const std::string& text, const TextStyle& initial);

namespace CompletionColours {
constexpr TextColour Blue{0, 0, 255};
constexpr TextColour Black{0, 0, 0};
constexpr TextColour Maroon{128, 0, 0};
} // namespace CompletionColours
