#pragma once
// A Dialogs for tests: answers from a queue of scripted answers, records every question,
// and fails the running test on a question nobody scripted (or one of the wrong kind).
#include "host/Dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { YesNoCancel, Information, Warning, InputBox, OpenFile, OpenFiles, SaveFile, BrowseFolder, ChooseItems };

    // One question as it was asked.
    struct Question {
        Kind kind;
        QString text;    // the message, or the caption of an input box or file choice
        QString prompt;  // input box prompt; the filter of a file choice
        QString folder;  // starting folder of a file choice; starting value of an input box
        QStringList items = {}; // the list of a choice
    };

    ScriptedDialogs() = default;
    // Fails the test when scripted answers were left unused (a question that never came).
    ~ScriptedDialogs() override;

    // Scripting, in the order the questions are expected. An empty expected text
    // accepts any message; a non-empty one must equal the message exactly.
    ScriptedDialogs& Yes(const QString& expectedText = {});
    ScriptedDialogs& No(const QString& expectedText = {});
    ScriptedDialogs& Cancel(const QString& expectedText = {});
    ScriptedDialogs& ExpectInformation(const QString& expectedText = {});
    ScriptedDialogs& ExpectWarning(const QString& expectedText = {});
    ScriptedDialogs& Input(const QString& value, const QString& expectedPrompt = {});
    ScriptedDialogs& InputCancelled(const QString& expectedPrompt = {});
    ScriptedDialogs& ChooseOpenFile(const QString& path);          // empty: cancelled
    ScriptedDialogs& ChooseOpenFiles(const QStringList& paths);    // empty: cancelled
    ScriptedDialogs& ChooseSaveFile(const QString& path);          // empty: cancelled
    ScriptedDialogs& ChooseFolder(const QString& path);            // empty: cancelled
    // A choice from a list: the indexes to choose (empty: cancelled), the prompt to expect.
    ScriptedDialogs& Choose(const QList<int>& indexes, const QString& expectedPrompt = {});

    // With this on, notices (Information, Warning) that were not scripted are only recorded.
    bool AllowNotices = false;

    std::vector<Question> Asked; // every question, scripted or not, in order
    int Beeps = 0;

    // Scripted answers not used yet.
    size_t Pending() const { return Script.size(); }
    // Forgets the remaining script (a test that deliberately stops early).
    void ClearScript() { Script.clear(); }
    // The texts of the questions of one kind, in order.
    QStringList Texts(Kind kind) const;

    // Dialogs
    Answer AskYesNoCancel(const QString& text) override;
    void Information(const QString& text) override;
    void Warning(const QString& text) override;
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList OpenFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& caption, const QString& folder, const QString& filter,
                     const QString& defaultSuffix) override;
    QString BrowseFolder(const QString& caption, const QString& folder) override;
    QList<int> ChooseItems(const QString& caption, const QString& prompt, const QStringList& items,
                           bool several) override;
    void Beep() override { ++Beeps; }

    static const char* KindName(Kind kind);

private:
    struct Entry {
        Kind kind;
        QString expected;     // message or prompt to match; empty matches anything
        Answer answer = Answer::Cancel;
        bool accepted = false; // input box: OK pressed
        QString value;
        QStringList values;
        QList<int> indexes = {};
    };
    ScriptedDialogs& Push(Entry entry);
    // The next scripted entry when it is of that kind; null (and a test failure) otherwise.
    const Entry* Next(Kind kind, const QString& shown, Entry& storage);

    std::deque<Entry> Script;
};
