/*
 * Sends both editor updates and being switched on to one highlighter check, which restyles only
 * after keywords changed.
 */
#include "editor/KeywordRestyle.h"

#include "editor/ScriptHighlighter.h"

KeywordRestyle::KeywordRestyle(QsciScintilla* editor, ScriptHighlighter* highlighter)
    : EditorFeature(editor), Highlighter(highlighter)
{
}

void KeywordRestyle::Updated(int)
{
    Highlighter->RestyleIfKeywordsChanged();
}

void KeywordRestyle::Switched(bool on)
{
    if (on)
        Highlighter->RestyleIfKeywordsChanged();
}
