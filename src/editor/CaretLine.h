#pragma once
// The caret's line painted with a yellow background and navy text, also while the
// editor has no focus. Scintilla colours only the background of the caret line, so the
// text colour comes from an indicator that follows the caret's line.
#include "editor/EditorFeature.h"

class CaretLine : public EditorFeature {
    Q_OBJECT
public:
    // Attaches to the editor and lives as long as it does.
    explicit CaretLine(QsciScintilla* editor);

    static constexpr int Indicator = 20; // container indicator number used for the text colour

    // Moves the text colour to the caret's current line (also run on every update).
    void Refresh();

protected:
    void Updated(int) override { Refresh(); }
    void CaretMoved() override { Refresh(); }
    // Off: no caret line, and no navy text left behind.
    void Switched(bool on) override;

private:
    int Line = -1;
    long Start = -1;
    long Length = 0;
};
