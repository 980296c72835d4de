#pragma once
// Tab and Backspace in a line's leading blanks line up with the line above: Tab moves
// to the next word start of the nearest non-blank line above, Backspace back to the
// previous one. Where the line above has no such word start, the keys do what they
// always do (the next tab stop; unindent). A selection over several lines is indented
// as a block as usual. Off, the keys do what they always do.
#include "editor/EditorFeature.h"

class SmartTabs : public EditorFeature {
    Q_OBJECT
public:
    explicit SmartTabs(QsciScintilla* editor);

    // The column of the next (forward) or previous word start right or left of column
    // in the nearest non-blank line above line; -1 when there is none.
    int WordStartAbove(int line, int column, bool forward) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The caret's line and column when only blanks lie before the caret and nothing is
    // selected; false otherwise.
    bool CaretInLeadingBlanks(int& line, int& column) const;
};
