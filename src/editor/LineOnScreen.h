#pragma once
// Bringing a line on screen in a wrapping editor without wrapping the whole text first.
// The component's own way (SCI_ENSUREVISIBLEENFORCEPOLICY) wraps every line that still
// waits for the background wrapping before it looks where the line is: seconds for a long
// text just opened, when the line is near its end. Where a line comes on screen depends
// only on the heights of the lines near it (and near the end of the text), so those are
// wrapped now; the lines between keep the one-row height they have until the background
// wrapping reaches them, and the editor keeps its top line in place when it does.
class QsciScintilla;

// The rows kept between a line brought on screen and the screen's top or bottom edge (the
// editor's visible policy, strict: a line nearer an edge than this is moved too).
constexpr long ShownLineMargin = 4;

// What SCI_ENSUREVISIBLEENFORCEPOLICY does with that policy: the folded blocks that hide
// the line open, each block's own line brought on screen first, and a line off screen or
// within the margin of an edge is brought to the margin of the nearer edge (no further
// than the start and the end of the text allow).
void ShowLine(QsciScintilla* editor, long line);

// What SCI_ENSUREVISIBLE does (the folded blocks that hide the line open; nothing
// scrolls), with the lines around it wrapped, so that moving the caret there scrolls the
// view where it would in a text wrapped whole.
void RevealLine(QsciScintilla* editor, long line);
