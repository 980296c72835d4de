#pragma once
// Line numbers in the gutter that number the first line 0. Scintilla's number margin
// counts from 1, so the gutter is a right-aligned text margin whose texts are set for the
// lines on screen only: long files cost nothing until their lines are shown.
#include "editor/EditorFeature.h"

class ZeroBasedLineNumbers : public EditorFeature {
    Q_OBJECT
public:
    // Uses margin 0 of the editor and lives as long as the editor.
    explicit ZeroBasedLineNumbers(QsciScintilla* editor, int margin = 0);

    // The gutter's font: "Terminal" 11 px, any fixed-pitch font where it is missing.
    static QFont GutterFont(const QWidget* editor);

    // Brings the numbers of the lines on screen (and the gutter's width) up to date;
    // true when a number was written.
    bool Refresh();
    // While held, no number is written; let go, the lines on screen are numbered. A text
    // filled in pieces is held: numbered as the first piece comes in, the editor would
    // keep a slot for every line of the pieces after it (8 bytes a line), and clearing
    // the numbers afterwards tells every line of the text that its number went.
    void Hold(bool held);

    // The text shown beside a line (empty when it has not been on screen yet).
    QString ShownText(int line) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Updated(int) override { Refresh(); }
    void LinesChanged() override { Refresh(); }
    // Unfolding and collapsing bring other lines on screen without any other notice;
    // after a paint nothing is left to write, so this settles at once.
    void Painted() override;
    // Off: no gutter; on: numbered again.
    void Switched(bool on) override;

private:
    // Compared without asking the editor: the viewport still sends events while the
    // editor around it is being destroyed.
    QObject* Viewport;
    int Margin;
    int Digits = 0;
    bool Held = false;
};
