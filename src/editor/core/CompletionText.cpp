/*
 * Turns a completion's display text into runs for the painter in one pass, left to right. The loop
 * carries a current style: code bytes change it, and other bytes go to RunBuilder, which joins
 * neighbours of equal style into one run. A style change alone adds no run; it shows only in the
 * next byte drawn.
 */
#include "editor/core/CompletionText.h"

bool TextStyle::operator==(const TextStyle& o) const
{
    // While both styles use the list's own colour, Colour is a leftover and must not split a run.
    return OwnColour == o.OwnColour && (OwnColour || Colour == o.Colour) && Bold == o.Bold
        && Italic == o.Italic && Underline == o.Underline;
}

namespace {
class RunBuilder {
public:
    explicit RunBuilder(std::vector<DrawRun>& runs) : Runs(runs) {}

    void Draw(char c, const TextStyle& style)
    {
        // A pending shift needs a new run even in an unchanged style, since PenShift applies only
        // before a run's first byte.
        if (Runs.empty() || PendingShift != 0 || Runs.back().Style != style) {
            DrawRun run;
            run.PenShift = PendingShift;
            run.Style = style;
            Runs.push_back(std::move(run));
            PendingShift = 0;
        }
        Runs.back().Text += c;
    }
    // Shifts add up until the next Draw; one with nothing drawn after it is dropped.
    void Shift(int pixels) { PendingShift += pixels; }

private:
    std::vector<DrawRun>& Runs;
    int PendingShift = 0;
};
} // namespace

std::vector<DrawRun> WalkCompletionText(const std::string& text, const TextStyle& initial)
{
    std::vector<DrawRun> runs;
    RunBuilder out(runs);
    TextStyle style = initial;
    bool tabBold = false;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case 1:
        case 2:
            if (n - i < 4)
                return runs;
            // The three bytes are passed over unread, even where one equals a code or a bracket.
            i += 4;
            break;
        case 3: {
            if (n - i < 2)
                return runs;
            switch (text[i + 1]) {
            case 'B': style.Bold = true; break;
            case 'b': style.Bold = false; break;
            case 'I': style.Italic = true; break;
            case 'i': style.Italic = false; break;
            case 'U': style.Underline = true; break;
            case 'u': style.Underline = false; break;
            default: break;
            }
            i += 2;
            break;
        }
        case 9:
            // tabBold counts tabs apart from style.Bold: a "(" between two tabs clears bold, yet
            // the second tab still closes the pair and shifts the pen.
            if (!tabBold) {
                style.Bold = true;
                tabBold = true;
            } else {
                style.Bold = false;
                tabBold = false;
                out.Shift(1);
            }
            ++i;
            break;
        case 15:
            if (n - i < 4)
                return runs;
            style.OwnColour = false;
            style.Colour = {static_cast<std::uint8_t>(text[i + 1]),
                            static_cast<std::uint8_t>(text[i + 2]),
                            static_cast<std::uint8_t>(text[i + 3])};
            i += 4;
            break;
        case 30:
            style.OwnColour = false;
            style.Colour = CompletionColours::Maroon;
            ++i;
            break;
        case '(':
            style.OwnColour = false;
            style.Colour = CompletionColours::Blue;
            style.Bold = false;
            // In "f(x)" the run "(x)" is blue throughout, as ")" is drawn before its colour
            // change. Nothing is restored after nesting: in "(a(b)c)" the "c)" is black and bold.
            out.Draw('(', style);
            ++i;
            break;
        case ')':
            out.Draw(')', style);
            style.OwnColour = false;
            style.Colour = CompletionColours::Black;
            style.Bold = true;
            ++i;
            break;
        default:
            out.Draw(static_cast<char>(c), style);
            ++i;
            break;
        }
    }
    return runs;
}
