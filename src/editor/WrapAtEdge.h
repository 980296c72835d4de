#pragma once
// A solid silver edge line at column 80 and word wrap at that column. Scintilla wraps at
// the width of its text area, so a right margin keeps the text area 80 columns wide; in a
// window narrower than that, lines wrap at the window's edge so that nothing is hidden.
// An editor starts wrapping at its first paint: wrapping a whole text takes a measure of
// every line, and a window covered by others (a restored session's) is not seen.
#include "editor/EditorFeature.h"

class WrapAtEdge : public EditorFeature {
    Q_OBJECT
public:
    explicit WrapAtEdge(QsciScintilla* editor, int column = 80);

    // Recomputes the right margin from the current view, margins and font.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Margins change width (more line number digits, fold margin) and fonts change.
    void Updated(int) override { Refresh(); }
    void LinesChanged() override { Refresh(); }
    // Off: no edge line, no wrapping, no right margin.
    void Switched(bool on) override;

private:
    void Apply();

    void StartWrapping();
    void KeepPageLayouts();

    int Column;
    long RightMargin = -1;
    bool Painted = false; // the editor has been painted once
};
