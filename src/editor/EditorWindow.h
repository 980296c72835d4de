#pragma once
// Editor window: one in-memory text of a project in a workspace child window.
#include "text/TextFile.h"

#include <QMdiSubWindow>

class QLabel;
class QLineEdit;
class QComboBox;
class QsciScintilla;
class EditorHost;

class TForm2 : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TForm2(EditorHost& host, QWidget* parent = nullptr);

    QLabel* RzLabel1 = nullptr;           // "Поиск"
    QLineEdit* RzEdit1 = nullptr;         // search box
    QComboBox* RzImageComboBox1 = nullptr; // navigation list, icons from the tree images
    QsciScintilla* SynEdit1 = nullptr;

    bool Modified = false;
    int Tag = 0; // the owning project's Number

    // The editor's text as Windows-1251 lines, and back.
    LineList Lines() const;
    void SetLines(const LineList& lines);

private:
    EditorHost& Host;
};
