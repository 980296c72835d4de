#pragma once
// Trailing blanks are not kept on the lines the user types on. A line is trimmed when
// the user leaves it: at Enter (the line that ends there) and when the caret moves to
// another line after typing on it. The caret's own line keeps what was just typed, so a
// blank typed before the next word is never lost, and lines the user did not type on
// are left as they came.
#include "editor/EditorFeature.h"

class TrimTrailingBlanks : public EditorFeature {
    Q_OBJECT
public:
    explicit TrimTrailingBlanks(QsciScintilla* editor);

    // Checks whether the caret left the line typed on last (run on every update).
    void CaretMoved() override;

protected:
    void Updated(int) override { CaretMoved(); }
    void CharAdded(int character) override;
    void Modified(int position, int type) override;
    // Off: the line typed on last is forgotten, so nothing is trimmed later.
    void Switched(bool on) override;

private:
    void Trim(int line);
    bool Marked(int line) const;
    void Forget();

    int Handle = -1;  // marker handle of the line typed on last; markers move with edits
    bool Trimming = false;
    bool Stale = false; // an undo or redo happened since the line was typed on
};
