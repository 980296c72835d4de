#pragma once
// The completion pop-up: one list shared by all editors, bound to one editor
// at a time. It offers the item list's entries that begin with the text before
// the caret and draws each entry from its display text in the insert list.
#include <QListView>
#include <QPointer>
#include <Qsci/qsciscintilla.h> // QPointer<QsciScintilla> converts only to a complete type
#include <string>
#include <vector>

class QPainter;
class CompletionModel;
struct WordLists;

// Draws one display text with its colour and style codes, the top-left of the
// text at (x, y), starting from font in colour. With a background, every colour is
// made readable on it first. The painter is left as it was.
void DrawCompletionText(QPainter& painter, int x, int y, const std::string& text, const QFont& font,
                        const QColor& colour, const QColor& background = QColor());

class CompletionPopup : public QListView {
    Q_OBJECT
public:
    static constexpr int ListWidth = 262;
    static constexpr int VisibleRows = 8;
    // The characters that accept the selected entry and are then typed.
    static constexpr const char* EndOfToken = "()[] ";
    static constexpr char Trigger = '.';

    explicit CompletionPopup(WordLists& lists, QWidget* parent = nullptr);
    ~CompletionPopup() override;

    // Serves this editor from now on (null: none); an open list closes.
    void Bind(QsciScintilla* editor);
    QsciScintilla* Editor() const { return Bound; }

    // Starts completing the text before the caret of the bound editor. The list is shown
    // while some entry begins with that text, hidden while none does, until the caret
    // leaves the word, an entry is accepted or Esc, Enter or Tab ends the completion.
    void Open();
    void Close();
    // The list is shown.
    bool IsOpen() const { return isVisible(); }

    // The entries shown, as indexes into the item list, in list order.
    const std::vector<int>& Matches() const;
    // The selected entry's index into the item list, -1 when none.
    int SelectedEntry() const;
    // Replaces the text being completed by the selected entry's item text.
    void Accept();

    // What is drawn for an entry: its display text, or its item text when the
    // insert list has no entry at that index.
    std::string DisplayText(int entry) const;

    // "MS Sans Serif" 11 px bold, or a sans family of the system without it.
    static QFont ListFont();
    int RowHeight() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Word {
        bool Valid = false;
        int Line = -1;
        long Start = 0; // byte positions in the editor
        long Caret = 0;
        std::string Prefix; // Windows-1251
    };
    Word WordAtCaret() const;
    void Follow();
    void Filter(const Word& word);
    void Place();
    static int ListStep(int key);
    void MoveSelection(int delta);
    void CharAdded(int ch);

    WordLists& Lists;
    CompletionModel* Model;
    QPointer<QsciScintilla> Bound;
    // The bound editor and its viewport as plain objects: the event filter compares with
    // these, since while the editor is being destroyed it must not be touched as an editor.
    QPointer<QObject> BoundEditorObject;
    QPointer<QObject> BoundViewportObject;
    bool Active = false; // completing, whether or not the list is shown
    int OpenLine = -1;
    long OpenStart = 0;
    bool Accepting = false;
    bool Forwarding = false;
};
