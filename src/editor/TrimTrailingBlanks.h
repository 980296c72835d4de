#pragma once
// Trailing blanks are not kept on the lines the user types on. A line is trimmed when
// the user leaves it: at Enter (the line that ends there) and when the caret moves to
// another line after typing on it. The caret's own line keeps what was just typed, so a
// blank typed before the next word is never lost, and lines the user did not type on
// are left as they came.
#include <QObject>

class QsciScintilla;

class TrimTrailingBlanks : public QObject {
    Q_OBJECT
public:
    explicit TrimTrailingBlanks(QsciScintilla* editor);

    // Checks whether the caret left the line typed on last (run on every update).
    void CaretMoved();

private:
    void CharAdded(int character);
    void Modified(int position, int type);
    void Trim(int line);
    bool Marked(int line) const;
    void Forget();

    QsciScintilla* Editor;
    int Handle = -1;  // marker handle of the line typed on last; markers move with edits
    bool Trimming = false;
    bool Stale = false; // an undo or redo happened since the line was typed on
};
