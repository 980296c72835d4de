#pragma once
// The fixed settings every script editor starts with: the change notices it gets, its
// answer to assistive technology, font, tabs and indentation, virtual space, drag and
// drop, undo, the fold margin's look. The larger features (caret line, gutter numbers,
// wrap at the edge, trimming, smart tabs, help keys, double-click words) are
// EditorFeatures, attached by AttachEditorFeatures.
class QsciScintilla;

// The margin that shows the fold bar.
constexpr int FoldMargin = 2;

void ApplyEditorSettings(QsciScintilla& editor);

// Attaches the feature objects; they live as long as the editor.
void AttachEditorFeatures(QsciScintilla& editor);
