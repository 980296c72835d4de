/*
 * Plays the user for code that opens dialogs: a test queues the answers beforehand and they are
 * handed out strictly in order. The builder methods append to Script through Push. Each dialog
 * method records its question in Asked and then calls Next, which checks it against the front
 * entry and takes that entry off. A question with no entry of its kind at the front gets a
 * cancelling or empty answer, so the test runs on after the failure is noted.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

ScriptedDialogs::~ScriptedDialogs()
{
    // ADD_FAILURE records and carries on, so each leftover entry gets its own report.
    for (const Entry& e : Script)
        ADD_FAILURE() << "scripted " << KindName(e.kind) << " answer never used (expected \""
                      << e.expected.toStdString() << "\")";
}

const char* ScriptedDialogs::KindName(Kind kind)
{
    // There is no default case, which lets the compiler warn when a new Kind has no name here.
    switch (kind) {
    case Kind::YesNoCancel: return "yes/no/cancel";
    case Kind::Information: return "information";
    case Kind::Warning: return "warning";
    case Kind::InputBox: return "input box";
    case Kind::OpenFile: return "open file";
    case Kind::OpenFiles: return "open files";
    case Kind::SaveFile: return "save file";
    case Kind::BrowseFolder: return "browse folder";
    case Kind::ChooseItems: return "choice from a list";
    }
    return "?";
}

// Returns the object itself, so a test can chain its answers in the order the questions will come,
// as in Yes(a).No(b).
ScriptedDialogs& ScriptedDialogs::Push(Entry entry)
{
    Script.push_back(std::move(entry));
    return *this;
}

// The braces fill an Entry in order: kind, expected text, answer, accepted flag, value, values
// and, for Choose, indexes. An empty expected text matches any question of that kind.
ScriptedDialogs& ScriptedDialogs::Yes(const QString& t) { return Push({Kind::YesNoCancel, t, Answer::Yes, false, {}, {}}); }
ScriptedDialogs& ScriptedDialogs::No(const QString& t) { return Push({Kind::YesNoCancel, t, Answer::No, false, {}, {}}); }
ScriptedDialogs& ScriptedDialogs::Cancel(const QString& t) { return Push({Kind::YesNoCancel, t, Answer::Cancel, false, {}, {}}); }
// The answer is only a filler for notices, since Information and Warning return nothing.
ScriptedDialogs& ScriptedDialogs::ExpectInformation(const QString& t) { return Push({Kind::Information, t, Answer::Cancel, false, {}, {}}); }
ScriptedDialogs& ScriptedDialogs::ExpectWarning(const QString& t) { return Push({Kind::Warning, t, Answer::Cancel, false, {}, {}}); }
// The accepted flag is what separates an empty text that was confirmed from a cancelled box, as
// both carry an empty value.
ScriptedDialogs& ScriptedDialogs::Input(const QString& value, const QString& p) { return Push({Kind::InputBox, p, Answer::Cancel, true, value, {}}); }
ScriptedDialogs& ScriptedDialogs::InputCancelled(const QString& p) { return Push({Kind::InputBox, p, Answer::Cancel, false, {}, {}}); }
// The file and folder choices leave the expected text empty, so their caption is not checked, and
// an empty path plays a cancelled choice.
ScriptedDialogs& ScriptedDialogs::ChooseOpenFile(const QString& path) { return Push({Kind::OpenFile, {}, Answer::Cancel, false, path, {}}); }
ScriptedDialogs& ScriptedDialogs::ChooseOpenFiles(const QStringList& paths) { return Push({Kind::OpenFiles, {}, Answer::Cancel, false, {}, paths}); }
ScriptedDialogs& ScriptedDialogs::ChooseSaveFile(const QString& path) { return Push({Kind::SaveFile, {}, Answer::Cancel, false, path, {}}); }
ScriptedDialogs& ScriptedDialogs::ChooseFolder(const QString& path) { return Push({Kind::BrowseFolder, {}, Answer::Cancel, false, path, {}}); }
ScriptedDialogs& ScriptedDialogs::Choose(const QList<int>& indexes, const QString& p)
{
    return Push({Kind::ChooseItems, p, Answer::Cancel, false, {}, {}, indexes});
}

// Reads Asked and not Script, so questions that the script did not foresee are included. For input
// boxes and the file, folder and list choices the text is the caption.
QStringList ScriptedDialogs::Texts(Kind kind) const
{
    QStringList result;
    for (const Question& q : Asked)
        if (q.kind == kind)
            result << q.text;
    return result;
}

// Returns null when the script has no entry for this question. Otherwise the entry is copied into
// the caller's storage, because it leaves the queue here and a pointer into Script would dangle.
const ScriptedDialogs::Entry* ScriptedDialogs::Next(Kind kind, const QString& shown, Entry& storage)
{
    if (Script.empty()) {
        // AllowNotices counts only once the script is empty. While entries are waiting, a notice
        // is held against the front one like any other question.
        bool notice = kind == Kind::Information || kind == Kind::Warning;
        if (!(notice && AllowNotices))
            ADD_FAILURE() << "unexpected " << KindName(kind) << ": \"" << shown.toStdString() << "\"";
        return nullptr;
    }
    // The entry stays at the front, so the question it was meant for can still arrive; if it never
    // does, the destructor reports it as well.
    if (Script.front().kind != kind) {
        ADD_FAILURE() << "asked " << KindName(kind) << " \"" << shown.toStdString() << "\" where the script expected "
                      << KindName(Script.front().kind) << " \"" << Script.front().expected.toStdString() << "\"";
        return nullptr;
    }
    storage = Script.front();
    Script.pop_front();
    // A wrong text is a failure, but the entry is already taken and its answer is still given,
    // which keeps the later entries in step.
    if (!storage.expected.isEmpty() && storage.expected != shown)
        ADD_FAILURE() << KindName(kind) << " said \"" << shown.toStdString() << "\", expected \""
                      << storage.expected.toStdString() << "\"";
    return &storage;
}

Dialogs::Answer ScriptedDialogs::AskYesNoCancel(const QString& text)
{
    // Recorded before Next runs, so a question that fails the script still appears in Asked.
    Asked.push_back({Kind::YesNoCancel, text, {}, {}});
    Entry e;
    const Entry* s = Next(Kind::YesNoCancel, text, e);
    return s ? s->answer : Answer::Cancel;
}

void ScriptedDialogs::Information(const QString& text)
{
    Asked.push_back({Kind::Information, text, {}, {}});
    Entry e;
    Next(Kind::Information, text, e);
}

void ScriptedDialogs::Warning(const QString& text)
{
    Asked.push_back({Kind::Warning, text, {}, {}});
    Entry e;
    Next(Kind::Warning, text, e);
}

bool ScriptedDialogs::InputBox(const QString& caption, const QString& prompt, QString& value)
{
    Asked.push_back({Kind::InputBox, caption, prompt, value});
    Entry e;
    // The prompt is compared with the script here, as in ChooseItems, although Asked keeps the
    // caption as the text.
    const Entry* s = Next(Kind::InputBox, prompt, e);
    // On a cancel value is left alone, so the caller keeps the text it passed in.
    if (!s || !s->accepted)
        return false;
    value = s->value;
    return true;
}

QString ScriptedDialogs::OpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    Asked.push_back({Kind::OpenFile, caption, filter, folder});
    Entry e;
    // With no expected text from ChooseOpenFile, the caption only serves to name the question in a
    // failure message.
    const Entry* s = Next(Kind::OpenFile, caption, e);
    return s ? s->value : QString();
}

QStringList ScriptedDialogs::OpenFiles(const QString& caption, const QString& folder, const QString& filter)
{
    Asked.push_back({Kind::OpenFiles, caption, filter, folder});
    Entry e;
    const Entry* s = Next(Kind::OpenFiles, caption, e);
    return s ? s->values : QStringList();
}

QString ScriptedDialogs::SaveFile(const QString& caption, const QString& folder, const QString& filter,
                                  const QString&)
{
    Asked.push_back({Kind::SaveFile, caption, filter, folder});
    Entry e;
    const Entry* s = Next(Kind::SaveFile, caption, e);
    return s ? s->value : QString();
}

QString ScriptedDialogs::BrowseFolder(const QString& caption, const QString& folder)
{
    Asked.push_back({Kind::BrowseFolder, caption, {}, folder});
    Entry e;
    const Entry* s = Next(Kind::BrowseFolder, caption, e);
    return s ? s->value : QString();
}

QList<int> ScriptedDialogs::ChooseItems(const QString& caption, const QString& prompt, const QStringList& items, bool)
{
    Asked.push_back({Kind::ChooseItems, caption, prompt, {}, items});
    Entry e;
    const Entry* s = Next(Kind::ChooseItems, prompt, e);
    // A cancelled choice and one with nothing selected look the same to the caller: an empty list.
    return s ? s->indexes : QList<int>();
}
