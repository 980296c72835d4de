#pragma once
// Text colours that stay readable on the background they are drawn on, by the contrast
// ratio of their relative luminance (WCAG 2). Toolkit-free.
#include "editor/core/CompletionText.h"

// Relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(const TextColour& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const TextColour& a, const TextColour& b);

// The least readable text contrast we draw.
constexpr double MinimumContrast = 4.5;

// colour itself when it keeps minimum contrast on background; otherwise colour mixed
// with white or with black, whichever needs less of it, just far enough to keep it.
// Any background has 4.58:1 or more with white or with black, so a minimum up to that is
// always met.
TextColour ReadableOn(const TextColour& colour, const TextColour& background, double minimum = MinimumContrast);
