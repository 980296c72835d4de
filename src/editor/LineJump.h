#pragma once
// Moving an editor's caret to a landmark line so that the line is shown at the top.
class QsciScintilla;

// Puts the caret on the next-to-last line, then on line (0-based), each time keeping the
// caret's column; the editor scrolls just enough each time, so a line above the bottom
// page ends up as the first line of the view.
void ShowLineAtTop(QsciScintilla* editor, int line);

class MainFrame;
// "Перейти к строке": asks the line number (as the gutter shows it, from 0) for the editor
// in front and puts its caret at that line's start, the line at the top of the view.
// False when no editor is in front or the question was cancelled; a number out of range
// is refused with a message.
bool GoToLine(MainFrame& host);
