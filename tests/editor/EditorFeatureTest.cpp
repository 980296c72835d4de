// The editor feature base: the switch, and the editor's notices reaching every feature
// that is on, in the order they were attached, through one connection per notice.
#include "editor/EditorFeature.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
using Log = std::vector<std::string>;

// Writes each notice as its name and what was heard into a log that several recorders share, so
// one vector shows both the notices and their order across features. The log is held by reference,
// so it belongs to the test.
class Recorder : public EditorFeature {
public:
    Recorder(QsciScintilla* editor, std::string name, Log& log)
        : EditorFeature(editor), Name(std::move(name)), Heard(log)
    {
    }

protected:
    void Updated(int updated) override { Note("updated " + std::to_string(updated)); }
    void CaretMoved() override { Note("caret"); }
    void LinesChanged() override { Note("lines"); }
    void CharAdded(int character) override { Note(std::string("char ") + char(character)); }
    // The type is a mask of flags, so the insertion bit is tested with & and not by equality.
    // Deletions and style changes leave no entry.
    void Modified(int position, int type) override
    {
        if (type & QsciScintillaBase::SC_MOD_INSERTTEXT)
            Note("inserted at " + std::to_string(position));
    }
    void Painted() override { Note("painted"); }
    void Switched(bool on) override { Note(on ? "on" : "off"); }

private:
    void Note(const std::string& what) { Heard.push_back(Name + " " + what); }
    std::string Name;
    Log& Heard;
};

// The editor's own connections are counted too: a feature must add one per notice at most.
class CountingEditor : public QsciScintilla {
public:
    using QObject::receivers;

    // Counts the receivers of one signal per notice, in a fixed order, so that two calls can be
    // compared element by element. QObject keeps receivers() protected, hence the using above.
    std::vector<int> Connections() const
    {
        return {receivers(SIGNAL(SCN_UPDATEUI(int))), receivers(SIGNAL(cursorPositionChanged(int, int))),
                receivers(SIGNAL(linesChanged())), receivers(SIGNAL(SCN_CHARADDED(int))),
                receivers(SIGNAL(SCN_MODIFIED(int, int, const char*, int, int, int, int, int, int, int))),
                receivers(SIGNAL(SCN_PAINTED()))};
    }
};

// Takes the counts by value, so the caller's baseline stays as it was and can be used again.
std::vector<int> Plus(std::vector<int> counts, int more)
{
    for (int& count : counts)
        count += more;
    return counts;
}

TEST(EditorFeature, NoticesReachTheFeaturesThatAreOnInTheOrderTheyWereAttached)
{
    QsciScintilla editor;
    Log log;
    auto* first = new Recorder(&editor, "first", log);
    auto* second = new Recorder(&editor, "second", log);
    EXPECT_TRUE(first->IsEnabled()) << "a feature starts on";

    emit editor.linesChanged();
    emit editor.SCN_PAINTED();
    EXPECT_EQ(log, (Log{"first lines", "second lines", "first painted", "second painted"}));

    log.clear();
    second->SetEnabled(false);
    second->SetEnabled(false); // told once per change of the switch
    EXPECT_FALSE(second->IsEnabled());
    // SC_UPDATE_SELECTION is 2, which is where "updated 2" comes from.
    emit editor.SCN_UPDATEUI(QsciScintillaBase::SC_UPDATE_SELECTION);
    EXPECT_EQ(log, (Log{"second off", "first caret", "first updated 2"}))
        << "the editor's own handling of the update tells of the caret first";

    log.clear();
    second->SetEnabled(true);
    // The text goes in at 0 and the caret is put after "ab", so the typed x is inserted at 2. The
    // entries are counted, not compared as a whole log, because caret, update and paint notices
    // come in between.
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, "ab");
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 2UL);
    QTest::keyClicks(&editor, "x");
    auto heard = [&log](const std::string& what) { return std::count(log.begin(), log.end(), what); };
    EXPECT_EQ(log.front(), "second on");
    EXPECT_EQ(heard("first inserted at 0"), 1) << "the text set";
    EXPECT_EQ(heard("second inserted at 0"), 1);
    EXPECT_EQ(heard("first inserted at 2"), 1) << "the key typed";
    EXPECT_EQ(heard("second inserted at 2"), 1);
    EXPECT_EQ(heard("first char x"), 1);
    EXPECT_EQ(heard("second char x"), 1);
}

TEST(EditorFeature, OneConnectionPerNoticeHoweverManyFeaturesAndADeletedFeatureHearsNoMore)
{
    auto editor = std::make_unique<CountingEditor>();
    // Taken before there is a feature, since the editor may already listen to its own signals.
    const std::vector<int> own = editor->Connections();
    Log log;
    auto* first = new Recorder(editor.get(), "first", log);
    EXPECT_EQ(editor->Connections(), Plus(own, 1));
    for (int i = 0; i < 4; ++i)
        new Recorder(editor.get(), "more", log);
    EXPECT_EQ(editor->Connections(), Plus(own, 1));

    // The feature deleted is the one whose arrival added the connections, so these have to outlast
    // it for the other four to hear the paint.
    delete first;
    emit editor->SCN_PAINTED();
    EXPECT_EQ(log, Log(4, "more painted"));

    // The features go with their editor (the sanitizers' build checks nothing is touched after).
    QPointer<QObject> kept = new Recorder(editor.get(), "last", log);
    // Destroying the editor destroys its child features, and QPointer turns null when its object
    // goes.
    editor.reset();
    EXPECT_TRUE(kept.isNull());
}

} // namespace
