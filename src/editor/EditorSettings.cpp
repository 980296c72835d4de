#include "editor/EditorSettings.h"

#include "editor/CaretLine.h"
#include "editor/ChangeNotices.h"
#include "editor/EditorAccessibility.h"
#include "editor/HelpKeys.h"
#include "editor/LineOnScreen.h"
#include "editor/ScriptHighlighter.h"
#include "editor/SmartTabs.h"
#include "editor/TrimTrailingBlanks.h"
#include "editor/WrapAtEdge.h"
#include "editor/WordDoubleClick.h"
#include "editor/ZeroBasedLineNumbers.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
const QColor kActiveBorder(180, 180, 180); // the usual colour of an active window's border

// The main menu's shortcuts. An editor takes every key one of its commands is bound to
// before the menu sees it, so none of these may stay bound in the editor (its default
// Ctrl+L, cut line, would take "Найти далее").
constexpr int kCtrl = int(Qt::CTRL);
constexpr int kCtrlAlt = int(Qt::CTRL) | int(Qt::ALT);
constexpr int kMenuKeys[] = {
    kCtrl | Qt::Key_N, kCtrl | Qt::Key_O, kCtrl | Qt::Key_S, Qt::Key_F2, Qt::Key_F3,
    kCtrl | Qt::Key_L, kCtrl | Qt::Key_F3, Qt::Key_F4, Qt::Key_F9,
    kCtrlAlt | Qt::Key_X, kCtrlAlt | Qt::Key_C, kCtrlAlt | Qt::Key_H,
    kCtrlAlt | Qt::Key_V, kCtrlAlt | Qt::Key_N, kCtrlAlt | Qt::Key_P,
};

bool IsMenuKey(int key)
{
    for (int menuKey : kMenuKeys)
        if (key == menuKey)
            return true;
    return false;
}

void LeaveMenuKeysToTheMenu(QsciScintilla& editor)
{
    for (QsciCommand* command : editor.standardCommands()->commands()) {
        if (IsMenuKey(command->key()))
            command->setKey(0);
        if (IsMenuKey(command->alternateKey()))
            command->setAlternateKey(0);
    }
}
} // namespace

void ApplyEditorSettings(QsciScintilla& editor)
{
    // The change notices first, before any feature listens to the editor (a highlighter
    // attached before made them already).
    ChangeNotices::Of(&editor);
    AnswerAssistiveTechnologyOnlyWhenActive(&editor);
    editor.setUtf8(true);
    editor.setEolMode(QsciScintilla::EolUnix);
    // The highlighter's styles carry the font ("Courier New", a fixed-pitch font where it
    // is missing); an editor without one gets the same.
    if (!editor.lexer())
        editor.setFont(ScriptHighlighter::EditorFont());

    // Tab width 8; Tab inserts spaces up to the next tab stop, also in leading blanks
    // (where SmartTabs may line up with the line above first), and indents a selected
    // block (Shift+Tab unindents); Backspace in leading blanks unindents; a new line
    // takes the indentation above.
    editor.setTabWidth(8);
    editor.setIndentationsUseTabs(false);
    editor.setIndentationWidth(0); // the tab width
    editor.setTabIndents(false);
    editor.setBackspaceUnindents(true);
    editor.setAutoIndent(true);
    editor.setIndentationGuides(false);

    // The caret may go past the end of a line; typing there fills the gap with spaces.
    editor.SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS,
                         (unsigned long)(Sci::SCVS_USERACCESSIBLE | Sci::SCVS_RECTANGULARSELECTION));

    // A selection can be dragged and dropped; consecutive typing undoes as one step
    // (the editor's own grouping of coalescing changes).
    editor.setAcceptDrops(true);
    editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, (unsigned long)1);

    // No completion, call tips or brace matching of the editor's own: the completion
    // pop-up is a separate unit.
    editor.setAutoCompletionSource(QsciScintilla::AcsNone);
    editor.setCallTipsStyle(QsciScintilla::CallTipsNone);
    editor.setBraceMatching(QsciScintilla::NoBraceMatch);

    // Symbol margin not used.
    editor.setMarginWidth(1, 0);

    // No annotations. The component shows them by default, and then every inserted line
    // is laid out at once to learn its height: with wrapping on, filling an editor with
    // a long text measured every line of it before anything was shown.
    editor.setAnnotationDisplay(QsciScintilla::AnnotationHidden);

    // Fold bar: the colour of an active window's border with black lines and boxes; a
    // collapsed block is marked by a black line under its first line.
    editor.setFolding(QsciScintilla::BoxedTreeFoldStyle, FoldMargin);
    editor.setFoldMarginColors(kActiveBorder, kActiveBorder);
    for (int marker = int(Sci::SC_MARKNUM_FOLDEREND); marker <= int(Sci::SC_MARKNUM_FOLDEROPEN); ++marker) {
        editor.SendScintilla(Sci::SCI_MARKERSETFORE, (unsigned long)marker, QColor(Qt::white));
        editor.SendScintilla(Sci::SCI_MARKERSETBACK, (unsigned long)marker, QColor(Qt::black));
    }
    editor.SendScintilla(Sci::SCI_SETFOLDFLAGS, (unsigned long)Sci::SC_FOLDFLAG_LINEAFTER_CONTRACTED);

    // A line brought on screen keeps a margin of rows from the screen's edges (the
    // component's default, set here as ShowLine does it too).
    editor.SendScintilla(Sci::SCI_SETVISIBLEPOLICY, (unsigned long)(Sci::VISIBLE_STRICT | Sci::VISIBLE_SLOP),
                         ShownLineMargin);

    LeaveMenuKeysToTheMenu(editor);
}

void AttachEditorFeatures(QsciScintilla& editor)
{
    new ZeroBasedLineNumbers(&editor);
    new WrapAtEdge(&editor);
    new CaretLine(&editor);
    new TrimTrailingBlanks(&editor);
    new SmartTabs(&editor);
    new HelpKeys(&editor);
    new WordDoubleClick(&editor);
}
