#pragma once
// The editor windows' events wired to what they start: the refresh on Enter, the search
// box and the navigation list, and the close question with the taking in of the text.
#include "editor/EditorWindow.h"

class EditorEvents : public EditorWindowHandlers {
public:
    void EnterReleased(TForm2& window, int key, Qt::KeyboardModifiers shift) override;
    void SearchChanged(TForm2& window) override;
    void SearchEnterPressed(TForm2& window, int key, Qt::KeyboardModifiers shift) override;
    void NavigationPicked(TForm2& window) override;
    bool MayClose(TForm2& window) override;
};
