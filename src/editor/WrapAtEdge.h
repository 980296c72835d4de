#pragma once
// A solid silver edge line at column 80 and word wrap at that column. Scintilla wraps at
// the width of its text area, so a right margin keeps the text area 80 columns wide; in a
// window narrower than that, lines wrap at the window's edge so that nothing is hidden.
#include <QObject>

class QsciScintilla;

class WrapAtEdge : public QObject {
    Q_OBJECT
public:
    explicit WrapAtEdge(QsciScintilla* editor, int column = 80);

    // Recomputes the right margin from the current view, margins and font.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QsciScintilla* Editor;
    int Column;
    long RightMargin = -1;
};
