/*
 * Finds the open window of a file, and scans a text for a landmark's line. The open editor's text
 * is scanned when there is one, the stored text otherwise, and the landmark's image picks which
 * scan runs.
 */
#include "editor/LandmarkJump.h"

#include "editor/EditorLinesInStep.h"
#include "editor/EditorWindow.h"
#include "editor/core/LandmarkSearch.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QMdiSubWindow>

namespace {
int FindLandmark(const TextLines& lines, int image, const std::string& caption)
{
    if (image == imgRoom)
        return FindRoomLine(lines, caption);
    if (image == imgFunction)
        return FindFunctionLine(lines, caption);
    // Any other image gives the same -1 as a landmark that is not there.
    return -1;
}
} // namespace

TForm2* OpenEditor(MainFrame& host, const std::string& name, int number)
{
    const QString caption = Win1251ToQString(name);
    // Project number and caption must both match, so a file of the same name in another project is
    // passed over.
    for (QMdiSubWindow* window : host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window))
            if (editor->Tag == number && WindowCaption(editor) == caption)
                return editor;
    return nullptr;
}

int LandmarkLineNow(TForm2* open, const TextLines& stored, int image, const std::string& caption)
{
    if (!open)
        return FindLandmark(stored, image, caption);
    // Where the editor is known to hold the stored lines but for some, only those are read.
    TextLines lines;
    if (!EditorLinesInStep::Of(open->SynEdit1)->Read(stored, lines))
        lines = open->Lines();
    return FindLandmark(lines, image, caption);
}
