#pragma once
// Which lines of an editor are still those of a stored text: since the editor last held
// exactly that text, the lines it begins and ends with that no change has touched. The
// Enter-key copy-back reads only the lines between them out of the editor, so a key in a
// long text does not convert the whole of it.
#include "text/TextLines.h"

#include <QObject>
#include <cstdint>

class QsciScintilla;

class EditorLinesInStep : public QObject {
    Q_OBJECT
public:
    // The editor's record, made on first use (it knows nothing until marked).
    static EditorLinesInStep* Of(QsciScintilla* editor);

    // The editor holds exactly these lines now.
    void Mark(const TextLines& lines);
    // The editor was just filled with these lines joined by line ends: it holds them
    // unless a line holds a line end of its own (then nothing is known).
    void MarkFilled(const TextLines& lines);

    // When the editor is known in step with stored: the lines it holds in place of
    // stored's lines [head, stored.size() - tail), read out of the editor (the lines
    // before and after them are stored's). False when not known.
    bool ReadChanged(const TextLines& stored, TextLines& middle, size_t& head, size_t& tail);
    // The editor is known to hold exactly stored's lines: marked with them, and unchanged
    // since (no change heard, and its length what it was).
    bool Holds(const TextLines& stored);
    // The editor's lines as a new text, when it is known in step with stored: stored's
    // lines where the editor still has them, the rest read out of the editor.
    bool Read(const TextLines& stored, TextLines& lines);

private:
    explicit EditorLinesInStep(QsciScintilla* editor);
    void OnChanged(int position, int linesAdded);

    QsciScintilla* Editor;
    std::uint64_t Stamp = 0; // the text the editor held when marked; 0: none
    size_t Head = 0;         // lines at the start untouched since
    size_t Tail = 0;         // lines at the end untouched since
    long Length = -1;        // the editor's length when marked
};
