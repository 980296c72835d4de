#pragma once
// A double-click selects the word under the mouse: letters, digits, "_" and the Cyrillic
// letters of Windows-1251, so has_item("фонарь") gives фонарь. The editor's other word
// operations (Ctrl+Left and Ctrl+Right, the word-wise delete) keep going over the whole
// run of non-blank characters: the narrow word characters hold only while the double-click
// and the drag that may follow it last. Off, a double-click selects the non-blank run too.
#include "editor/EditorFeature.h"

#include <QByteArray>

class WordDoubleClick : public EditorFeature {
    Q_OBJECT
public:
    // Lives as long as the editor.
    explicit WordDoubleClick(QsciScintilla* editor);

    // The word characters of a double-click, as the editor is told them.
    static const char* WordCharacters();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Compared without asking the editor: the viewport still sends events while the
    // editor around it is being destroyed.
    QObject* Viewport;
    QByteArray Kept; // the editor's own word characters while the narrow ones hold
    bool Narrow = false;
};
