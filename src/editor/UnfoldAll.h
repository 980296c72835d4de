#pragma once
// An editor whose "unfold all" (the fold margin's Ctrl+Shift click) shows the lines of
// all blocks with one message per run of lines instead of one per line: each message
// updated the scroll bars, which in a text of a million lines took seconds.
#include <Qsci/qsciscintilla.h>

class UnfoldAllEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit UnfoldAllEditor(QWidget* parent = nullptr) : QsciScintilla(parent) {}

public slots:
    // Leaves every line's visibility and fold flag as the component's own leaves them.
    void foldAll(bool children = false) override;
};
