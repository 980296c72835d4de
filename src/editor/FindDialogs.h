#pragma once
// The modeless find and replace dialogs: they hold the search text, the replacement and
// the options, and report their buttons through OnFind and OnReplace.
#include <QDialog>
#include <QFlags>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

enum TFindOption : unsigned {
    frDown = 0x01,       // search forward (the only direction there is)
    frFindNext = 0x02,   // continue after the last match
    frWholeWord = 0x04,  // the whole-word box
    frMatchCase = 0x08,  // the match-case box
    frReplace = 0x10,    // the replace button asked for one replacement
    frReplaceAll = 0x20, // the replace-all button
    frHideUpDown = 0x40, // no direction choice is shown
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

class TLSFindDialogW : public QDialog {
    Q_OBJECT
public:
    // The longest search (and replacement) text the dialogs keep.
    static constexpr int MaxTextLength = 255;

    explicit TLSFindDialogW(QWidget* parent = nullptr);

    QString FindTextW() const;
    // Longer texts are cut to MaxTextLength characters.
    void SetFindTextW(const QString& text);

    TFindOptions Options() const { return FindOptions; }
    // Also sets the whole-word and match-case boxes.
    void SetOptions(TFindOptions options);

    // Shows the dialog without blocking, or brings it to the front when it is open.
    void Execute();

    QLineEdit* FindEdit = nullptr;
    QCheckBox* WholeWordBox = nullptr;
    QCheckBox* MatchCaseBox = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* CloseButton = nullptr;

signals:
    // The find-next button: frFindNext has been added to the options.
    void OnFind();

protected:
    // The part the replace dialog adds between the search text and the boxes.
    TLSFindDialogW(QWidget* parent, bool withReplace);
    QLineEdit* ReplaceEdit = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;

private:
    void Build(bool withReplace);
    void FindNextClicked();

    TFindOptions FindOptions;
};

class TLSReplaceDialogW : public TLSFindDialogW {
    Q_OBJECT
public:
    explicit TLSReplaceDialogW(QWidget* parent = nullptr);

    QString ReplaceTextW() const;
    void SetReplaceTextW(const QString& text);

    using TLSFindDialogW::ReplaceAllButton;
    using TLSFindDialogW::ReplaceButton;
    using TLSFindDialogW::ReplaceEdit;

signals:
    // The replace button (frReplace set) or the replace-all button (frReplaceAll set);
    // frFindNext is never among the options then.
    void OnReplace();

private:
    void ReplaceClicked(bool all);
};
