#pragma once
// A Dialogs for programs that run the widgets without a person (benchmarks, fuzz
// targets): every question gets at once the answer that changes nothing — the given
// Yes/No/Cancel answer, OK for notices, a cancelled input box or file choice.
#include "host/Dialogs.h"

class QuietDialogs : public Dialogs {
public:
    explicit QuietDialogs(Answer answer = Answer::Cancel) : Reply(answer) {}

    Answer AskYesNoCancel(const QString&) override { return Reply; }
    void Information(const QString&) override {}
    void Warning(const QString&) override {}
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString BrowseFolder(const QString&, const QString&) override { return {}; }
    QList<int> ChooseItems(const QString&, const QString&, const QStringList&, bool) override { return {}; }
    void Beep() override { ++Beeps; }

    Answer Reply;
    int Beeps = 0;
};
