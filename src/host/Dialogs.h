#pragma once
// Every question to the user goes through this interface; tests answer from a script.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~Dialogs() = default;

    // Confirmation with Yes, No and Cancel.
    virtual Answer AskYesNoCancel(const QString& text) = 0;
    // Notices with a single OK button.
    virtual void Information(const QString& text) = 0;
    virtual void Warning(const QString& text) = 0;
    // Input box; false when cancelled, value holds the starting text and the result.
    virtual bool InputBox(const QString& caption, const QString& prompt, QString& value) = 0;
    // File choices; an empty result (or list) means cancelled.
    virtual QString OpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QStringList OpenFiles(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString SaveFile(const QString& caption, const QString& folder, const QString& filter,
                             const QString& defaultSuffix) = 0;
    virtual QString BrowseFolder(const QString& caption, const QString& folder) = 0;
    // A list to choose from: the indexes chosen, in order; empty when cancelled. With
    // several, each item has a box and all are ticked at first; otherwise one is chosen.
    virtual QList<int> ChooseItems(const QString& caption, const QString& prompt, const QStringList& items,
                                   bool several) = 0;
    virtual void Beep() = 0;
};
