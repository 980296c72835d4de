#pragma once
// Room and function names come and go in the shared keyword list: what is on screen is
// restyled at the editor's next update when the list changed since this editor last
// looked.
#include "editor/EditorFeature.h"

class ScriptHighlighter;

class KeywordRestyle : public EditorFeature {
    Q_OBJECT
public:
    KeywordRestyle(QsciScintilla* editor, ScriptHighlighter* highlighter);

protected:
    void Updated(int) override;
    // On again: the changes made while off are caught up at once.
    void Switched(bool on) override;

private:
    ScriptHighlighter* Highlighter;
};
