#include "editor/core/ReadableColour.h"

#include <cmath>

namespace {
double Linear(std::uint8_t value)
{
    const double s = value / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, int step)
{
    // Rounded toward the target, so that each step moves at least as far as it says.
    const int d = int(to) - int(from);
    const int moved = d >= 0 ? (d * step + 254) / 255 : -((-d * step + 254) / 255);
    return std::uint8_t(int(from) + moved);
}

TextColour Toward(const TextColour& c, const TextColour& target, int step)
{
    return {Mix(c.R, target.R, step), Mix(c.G, target.G, step), Mix(c.B, target.B, step)};
}

// The fewest steps (of 255) toward target that reach the minimum; -1 when even target does
// not. Luminance grows steadily toward white and falls steadily toward black, and the
// target lies on the far side of the background, so the steps that reach it are all those
// from some step on.
int StepsToward(const TextColour& c, const TextColour& target, const TextColour& background, double minimum)
{
    if (ContrastRatio(target, background) < minimum)
        return -1;
    int lo = 0, hi = 255;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (ContrastRatio(Toward(c, target, mid), background) >= minimum)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

double RelativeLuminance(const TextColour& c)
{
    return 0.2126 * Linear(c.R) + 0.7152 * Linear(c.G) + 0.0722 * Linear(c.B);
}

double ContrastRatio(const TextColour& a, const TextColour& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

TextColour ReadableOn(const TextColour& colour, const TextColour& background, double minimum)
{
    if (ContrastRatio(colour, background) >= minimum)
        return colour;
    const TextColour white{255, 255, 255}, black{0, 0, 0};
    const int up = StepsToward(colour, white, background, minimum);
    const int down = StepsToward(colour, black, background, minimum);
    if (up >= 0 && (down < 0 || up <= down))
        return Toward(colour, white, up);
    if (down >= 0)
        return Toward(colour, black, down);
    // A minimum no colour reaches: the best there is.
    return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}
