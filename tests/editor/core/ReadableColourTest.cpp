#include "editor/core/ReadableColour.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
std::string Hex(const TextColour& c)
{
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.R, c.G, c.B);
    return s;
}
} // namespace

TEST(ReadableColour, ContrastRatiosOfKnownPairs)
{
    const TextColour white{255, 255, 255}, black{0, 0, 0};
    EXPECT_NEAR(ContrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(white, black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(white, white), 1.0, 1e-9);
    // the green of the word list's tags on a common selection blue
    EXPECT_NEAR(ContrastRatio({1, 128, 1}, {0x30, 0x8C, 0xC6}), 1.39, 0.01);
    EXPECT_NEAR(ContrastRatio({0x76, 0x76, 0x76}, white), 4.54, 0.01);
}

TEST(ReadableColour, AColourIsMovedOnlyAsFarAsItMustBe)
{
    const TextColour white{255, 255, 255};
    // already readable: kept as it is
    for (const TextColour c : {TextColour{0, 0, 128}, TextColour{128, 0, 0}, TextColour{1, 128, 1}})
        EXPECT_EQ(ReadableOn(c, white), c) << Hex(c);

    // Every colour reaches the minimum on every background, and one step less toward
    // where it went would not have.
    const TextColour samples[] = {{0, 0, 0},      {255, 255, 255}, {1, 128, 1},   {0, 0, 255},
                                  {255, 255, 0},  {128, 128, 128}, {0x30, 0x8C, 0xC6},
                                  {0, 0x78, 0xD7}, {0x2B, 0x2B, 0x2B}, {0, 0, 128}, {200, 30, 90}};
    for (const TextColour& background : samples)
        for (const TextColour& colour : samples) {
            const TextColour readable = ReadableOn(colour, background);
            const double ratio = ContrastRatio(readable, background);
            EXPECT_GE(ratio, MinimumContrast) << Hex(colour) << " on " << Hex(background);
            if (readable == colour)
                continue;
            // moved only toward white or only toward black
            const bool up = readable.R >= colour.R && readable.G >= colour.G && readable.B >= colour.B;
            const bool down = readable.R <= colour.R && readable.G <= colour.G && readable.B <= colour.B;
            EXPECT_TRUE(up || down) << Hex(colour) << " became " << Hex(readable);
            EXPECT_LT(ratio, MinimumContrast + 0.5) << Hex(colour) << " on " << Hex(background)
                                                    << " moved further than needed: " << Hex(readable);
        }
}
