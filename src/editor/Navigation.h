#pragma once
// Moving around a script from its editor window: the Enter key brings the text back into
// memory and rebuilds the outline of the current project, the search box finds as the user
// types, and the navigation list jumps to a room or function. No line numbers are kept:
// a landmark is found again by scanning the stored text.
#include <Qt>

class TForm2;

// Enter released in the editor (Qt::Key_Return, or Qt::Key_Enter of the keypad), whatever
// the modifiers; any other key does nothing. The completion lists and keywords go back to
// their base contents, the editor's lines replace its own stored text when its file is the
// current project's active file (the owning project becomes modified when they differ),
// and every file of the current project is outlined again in the project tree's order,
// this window's own file into its navigation list with the selected entry kept. Every open
// editor is then restyled for the new keywords.
void SynEdit1KeyUp(TForm2& window, int key, Qt::KeyboardModifiers shift);

// The search box's text changed: the find dialog takes it and the find runs with the
// dialog's options; the box gets the focus back with its caret at the end of its selection.
void RzEdit1Change(TForm2& window);

// Enter pressed in the search box: as a change, with the find dialog's find-next option set,
// so the next match after the last one is found.
void RzEdit1KeyDown(TForm2& window, int key, Qt::KeyboardModifiers shift);

// An entry of the navigation list picked: its room or function is looked for in the stored
// text of this window's own file and project; when found, the file is opened in this window
// and the landmark's line is shown at the top of the editor, which gets the focus.
void RzImageComboBox1Select(TForm2& window);
