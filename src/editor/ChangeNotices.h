#pragma once
// What the editors hear of text changes. The component tells of a change twice, before
// and after it, and its own handling of the after notice costs time in proportion to
// where in the document the change is (it counts the characters from the start of the
// text to the change), so a character typed at the end of a long text cost
// milliseconds. An editor with this unit is told only of the before notices and of
// fold changes, and the unit makes of them what the rest of the editor listens to:
//   - the editor's textChanged(), at once, as the change begins: its listeners only
//     note that the text changed or look at it later;
//   - Changed(), once the change is done, with what the after notice would have said:
//     where, INSERTTEXT or DELETETEXT with the SC_PERFORMED_* flags, how many bytes,
//     and how many lines it added (the line count now against the count as it
//     began); and the editor's linesChanged() when that is not zero.
// A change is done when the next one begins, when a typed character is reported, at
// the next UI update or paint, at Flush(), or when the event loop next gets to it,
// whichever comes first. Listeners of Changed() must not change the text: it may be
// sent from inside the component's notice of the next change.
#include <QObject>
#include <Qsci/qsciscintillabase.h>

class QsciScintilla;

class ChangeNotices : public QObject {
    Q_OBJECT
public:
    // The notices an editor with this unit gets from the component.
    // The fold changes are the component's own, to show lines a change hides. No
    // performed flag may be in the mask: those come with every after notice too.
    static constexpr int EventMask = QsciScintillaBase::SC_MOD_BEFOREINSERT
        | QsciScintillaBase::SC_MOD_BEFOREDELETE | QsciScintillaBase::SC_MOD_CHANGEFOLD;

    // The editor's unit, made (and the editor's notices narrowed) on first use. It is
    // best made before anything else listens to the editor, so that listeners of the
    // editor's own notices find the change done.
    static ChangeNotices* Of(QsciScintilla* editor);

    // Completes the change begun last, if it is not yet. Code that needs the per-line
    // state of the text in step (the highlighter as it styles) calls this first.
    void Flush();

signals:
    void Changed(int position, int type, int length, int linesAdded);

private:
    explicit ChangeNotices(QsciScintilla* editor);
    void Modified(int position, int type, int length);

    QsciScintilla* Editor;
    // The change begun and not yet reported done.
    bool Pending = false;
    int Position = 0;
    int Type = 0;
    int Length = 0;
    int LinesBefore = 0;
    bool Posted = false; // a completion waits in the event loop
};
