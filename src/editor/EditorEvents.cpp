/*
 * Hands each editor window event to the routine that serves it and keeps no state; only the close
 * question decides something itself.
 */
#include "editor/EditorEvents.h"

#include "editor/EditorWindows.h"
#include "editor/Navigation.h"
#include "host/ErrorReport.h"

void EditorEvents::EnterReleased(TForm2& window, int key, Qt::KeyboardModifiers shift)
{
    SynEdit1KeyUp(window, key, shift);
}

void EditorEvents::SearchChanged(TForm2& window)
{
    RzEdit1Change(window);
}

void EditorEvents::SearchEnterPressed(TForm2& window, int key, Qt::KeyboardModifiers shift)
{
    RzEdit1KeyDown(window, key, shift);
}

void EditorEvents::NavigationPicked(TForm2& window)
{
    RzImageComboBox1Select(window);
}

bool EditorEvents::MayClose(TForm2& window)
{
    // Stop keeps the window open, Keep lets it close once the text is taken in, and Drop closes it
    // without taking the text in.
    switch (AskSaveEditor(window.Host(), window)) {
    case EditorAnswer::Stop:
        return false;
    case EditorAnswer::Keep:
        // A text that cannot be taken over keeps its window open, with the error shown.
        return Guarded([&window] { TakeInEditorText(window); });
    case EditorAnswer::Drop:
        break;
    }
    return true;
}
