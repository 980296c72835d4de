#pragma once
// An editor that refuses, where it enters, any character Windows-1251 cannot hold:
// typed keys, input-method commits, pastes (keys, menus, the X11 selection) and drops.
// The text of a script is saved as Windows-1251, so nothing may be replaced at save.
#include "editor/UnfoldAll.h"

#include <functional>

class Win1251Editor : public UnfoldAllEditor {
    Q_OBJECT
public:
    explicit Win1251Editor(QWidget* parent = nullptr);

    // Told the first refused character of each refused entry.
    std::function<void(char32_t)> OnRefused;

    // The message shown for a refused character.
    static QString RefusalMessage(char32_t character);

public slots:
    void paste() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // True when the text may enter; otherwise reports the first refused character.
    bool Admit(const QString& text);
    bool AdmitMime(const QMimeData* mime);
    static bool RefusesSelectionPaste(QMouseEvent* e);
};
