#pragma once
// The editor's help keys: its context-help command sits on Ctrl+F1 instead of F1, and F1
// does nothing in the editor. No help is attached to the context-help command, so Ctrl+F1
// does nothing visible either; both keys are kept from the window's shortcuts while the
// editor has the focus. Off, the keys reach the window as any other key.
#include "editor/EditorFeature.h"

class QKeyEvent;

class HelpKeys : public EditorFeature {
    Q_OBJECT
public:
    explicit HelpKeys(QsciScintilla* editor);

    static bool IsContextHelp(const QKeyEvent* e);
    static bool IsHelp(const QKeyEvent* e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
