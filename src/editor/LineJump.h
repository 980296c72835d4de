#pragma once
// Moving an editor's caret to a landmark line so that the line is shown at the top.
class QsciScintilla;

// Puts the caret on the next-to-last line, then on line (0-based), each time keeping the
// caret's column; the editor scrolls just enough each time, so a line above the bottom
// page ends up as the first line of the view.
void ShowLineAtTop(QsciScintilla* editor, int line);
