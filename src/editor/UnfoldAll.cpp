#include "editor/UnfoldAll.h"

#include "editor/ScriptHighlighter.h"

#include <algorithm>
#include <vector>

namespace {
using Sci = QsciScintillaBase;
}

void UnfoldAllEditor::foldAll(bool children)
{
    // Every level at once stays the component's, and so does folding: it hides a block
    // with one message already.
    // Styled whole, every line's level in the editor: folding reads them.
    recolor();
    ScriptHighlighter::SettleFoldLevels(this);
    if (children)
        return QsciScintilla::foldAll(children);
    const long count = SendScintilla(Sci::SCI_GETLINECOUNT);
    std::vector<int> levels(static_cast<size_t>(count));
    long firstHeader = -1;
    for (long line = 0; line < count; ++line) {
        const int level = int(SendScintilla(Sci::SCI_GETFOLDLEVEL, (unsigned long)line));
        // Blank-line flags make the component's walk take in lines of its own choosing.
        if (level & Sci::SC_FOLDLEVELWHITEFLAG)
            return QsciScintilla::foldAll(children);
        if ((level & Sci::SC_FOLDLEVELHEADERFLAG) && firstHeader < 0)
            firstHeader = line;
        levels[size_t(line)] = level;
    }
    if (firstHeader < 0)
        return; // nothing folds
    // The first block decides: unfolded, everything is folded.
    if (SendScintilla(Sci::SCI_GETFOLDEXPANDED, (unsigned long)firstHeader))
        return QsciScintilla::foldAll(children);

    // Each fold mark changed asks for a repaint of the margin, at some cost each; the
    // window is painted once when all are changed.
    QWidget* view = viewport();
    const bool updating = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    // Each outermost block: its line and every line in it marked unfolded, the lines in it
    // shown. Runs of lines to show are joined across lines that are visible already.
    long showFrom = -1, showTo = -1;
    auto show = [&] {
        if (showFrom >= 0)
            SendScintilla(Sci::SCI_SHOWLINES, (unsigned long)showFrom, showTo);
        showFrom = -1;
    };
    for (long line = firstHeader; line < count; ++line) {
        const int level = levels[size_t(line)];
        if (!(level & Sci::SC_FOLDLEVELHEADERFLAG)
            || (level & Sci::SC_FOLDLEVELNUMBERMASK) != Sci::SC_FOLDLEVELBASE)
            continue;
        SendScintilla(Sci::SCI_SETFOLDEXPANDED, (unsigned long)line, 1L);
        // Its last line, as the component finds it: the line before the next one that is
        // not deeper (no line is blank-flagged here).
        long last = line;
        while (last + 1 < count && (levels[size_t(last + 1)] & Sci::SC_FOLDLEVELNUMBERMASK) > Sci::SC_FOLDLEVELBASE)
            ++last;
        // Only the lines marked folded need the mark changed; the editor finds the next one.
        for (long inner = SendScintilla(Sci::SCI_CONTRACTEDFOLDNEXT, (unsigned long)(line + 1)); inner >= 0 && inner <= last;
             inner = SendScintilla(Sci::SCI_CONTRACTEDFOLDNEXT, (unsigned long)(inner + 1)))
            SendScintilla(Sci::SCI_SETFOLDEXPANDED, (unsigned long)inner, 1L);
        if (last > line) {
            bool joins = showFrom >= 0;
            // A shown line takes one row or more, a hidden one none: the rows tell the lines
            // between apart at less cost than asking after each one's visibility.
            long row = joins ? SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(showTo + 1)) : 0;
            for (long gap = showTo + 1; joins && gap <= line; ++gap) {
                const long next = SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(gap + 1));
                joins = next > row || SendScintilla(Sci::SCI_GETLINEVISIBLE, (unsigned long)gap) != 0;
                row = next;
            }
            if (!joins) {
                show();
                showFrom = line + 1;
            }
            showTo = last;
        }
        line = std::max(line, last);
    }
    show();
    view->setUpdatesEnabled(updating);
}
