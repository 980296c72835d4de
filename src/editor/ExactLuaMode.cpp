/*
 * Applies the exact-Lua choice to the saved setting and to the scan mode, which is set without
 * naming an editor.
 */
#include "editor/ExactLuaMode.h"

#include "editor/EditorWindow.h"
#include "editor/ScriptHighlighter.h"
#include "editor/core/ScanMode.h"
#include "host/MainFrame.h"
#include "project/IdeSettings.h"

#include <QMdiSubWindow>

bool TakeExactLuaSetting()
{
    const bool on = ExactLuaHighlighting();
    SetScanMode(on ? ScanMode::ExactLua : ScanMode::Classic);
    return on;
}

void SetExactLua(MainFrame& host, bool on)
{
    SetExactLuaHighlighting(on);
    SetScanMode(on ? ScanMode::ExactLua : ScanMode::Classic);
    // Restyling follows SetScanMode so that open editors are read in the new mode; workspace
    // windows of other kinds are skipped.
    for (QMdiSubWindow* w : host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(w))
            editor->Highlighter->RestyleIfKeywordsChanged();
    host.ShowStatus(on ? QStringLiteral("Точная подсветка Lua включена")
                       : QStringLiteral("Точная подсветка Lua выключена"));
}
