/*
 * Drives a find-in-files panel against an in-memory host: two projects of small Windows-1251 texts
 * are searched, and the result tree, counts, selections and replaced texts are compared with exact
 * values. A search goes through the panel and is waited for, so its results can be read at once.
 * Checks then read either the tree items or the panel's own files and counts, while replacements
 * land in open editors or in the host's stored texts. Match items are picked by index, so the
 * expected numbers depend on the fixture texts and their order.
 */
#include "editor/FindInFiles.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Without regard to case, "ключ" occurs three times in a.pua, once in b.pua, never in c.pua and
// once in the other project's d.pua. Adding a line that holds the word shifts the counts and item
// indexes in nearly every test below.
class FindInFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Project = Host.AddProject(W1251("Остров"));
        Host.AddModule(Project, "a.pua", W1251Lines({"Ключ у входа", ":зал", "ключ, ключ", ":двор", "нет"}));
        Host.AddModule(Project, "b.pua", W1251Lines({":погреб", "goto_room(\"зал\") -- ключ"}));
        Host.AddModule(Project, "c.pua", W1251Lines({"ничего"}));
        Other = Host.AddProject(W1251("Другой"));
        Host.AddModule(Other, "d.pua", W1251Lines({"ключ"}));
        Host.Model.SelectProject(Project);
    }

    TForm2* Open(const std::string& name)
    {
        Host.Model.SelectProject(Project);
        OpenText(Host, name);
        return FindEditor(Host, name, Project, true);
    }

    bool Search(const char* utf8, bool regex = false, bool matchCase = false, bool all = false)
    {
        FindInFilesRequest request;
        request.Query.Pattern = W1251(utf8);
        request.Query.Regex = regex;
        request.Query.Options.MatchCase = matchCase;
        request.AllProjects = all;
        const bool started = Panel.Start(request);
        // Waits even when Start refused the query, so a caller can read the panel straight after
        // either outcome.
        Panel.WaitUntilDone();
        return started;
    }

    // The result tree as text: one line per item, indented by depth.
    std::string Tree() const
    {
        std::string out;
        // Walks the items depth first; the number of parents gives the indent, so a project has
        // none, a file two spaces and a match under a room six.
        for (QTreeWidgetItemIterator it(Panel.Results); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            out += std::string(size_t(depth) * 2, ' ') + (*it)->text(0).toStdString() + "\n";
        }
        return out;
    }

    std::vector<QTreeWidgetItem*> MatchItems() const
    {
        std::vector<QTreeWidgetItem*> items;
        // Only match items carry a check state; project, file and room items do not. For "ключ"
        // the order is 0 for "Ключ у входа", 1 and 2 for the two on one line of a.pua, 3 for
        // b.pua.
        for (QTreeWidgetItemIterator it(Panel.Results); *it; ++it)
            if ((*it)->data(0, Qt::CheckStateRole).isValid())
                items.push_back(*it);
        return items;
    }

    TestHost Host;
    // Declared after Host because it is built from it; members are destroyed in reverse order, so
    // the panel goes first.
    FindInFilesPanel Panel{Host};
    int Project = 0;
    int Other = 0;
};

TEST_F(FindInFilesTest, FindsInTheTextsAsTheyStandAndListsThemByProjectFileAndRoom)
{
    // An unsaved change in an open editor is searched, not the stored text.
    TForm2* b = Open("b.pua");
    b->SynEdit1->append(QStringLiteral("\r\nещё ключ"));
    ASSERT_TRUE(Search("ключ"));
    EXPECT_EQ(Panel.MatchCount(), 5u);
    // Line numbers count from 0. A match above the first ":" line hangs directly under its file, a
    // line with two matches is listed twice, and c.pua and the room "двор", having none, do not
    // appear.
    EXPECT_EQ(Tree(), "Остров\n"
                      "  a.pua (3)\n"
                      "    0: Ключ у входа\n"
                      "    зал\n"
                      "      2: ключ, ключ\n"
                      "      2: ключ, ключ\n"
                      "  b.pua (2)\n"
                      "    погреб\n"
                      "      1: goto_room(\"зал\") -- ключ\n"
                      "      2: ещё ключ\n");

    ASSERT_TRUE(Search("ключ", false, false, true));
    EXPECT_EQ(Panel.MatchCount(), 6u); // and the other project's
    ASSERT_TRUE(Search("ключ", false, true));
    EXPECT_EQ(Panel.MatchCount(), 4u); // "Ключ" has another case
}

TEST_F(FindInFilesTest, ABadQueryIsExplainedAndStartsNothing)
{
    // One expected warning for each refused query: the unclosed group, then the empty text.
    Host.Questions.ExpectWarning().ExpectWarning();
    EXPECT_FALSE(Search("(ключ", true));
    EXPECT_TRUE(Host.Questions.Asked.back().text.startsWith(QStringLiteral("В регулярном выражении ошибка")));
    EXPECT_FALSE(Search(""));
    EXPECT_EQ(Host.Questions.Asked.back().text, QStringLiteral("Введите текст, который нужно найти."));
    EXPECT_EQ(Panel.MatchCount(), 0u);
}

TEST_F(FindInFilesTest, ADoubleClickOpensTheFileWithTheMatchSelected)
{
    ASSERT_TRUE(Search("КЛЮЧ"));
    const std::vector<QTreeWidgetItem*> items = MatchItems();
    ASSERT_EQ(items.size(), 4u);
    ASSERT_TRUE(Panel.OpenResult(items[2])); // the second "ключ" of line 3 of a.pua
    TForm2* a = FindEditor(Host, "a.pua", Project, false);
    ASSERT_NE(a, nullptr);
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    a->SynEdit1->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ(a->SynEdit1->selectedText(), QStringLiteral("ключ"));
    EXPECT_EQ(lineFrom, 2);
    // Four letters, a comma and a space make 6; counted in UTF-8 bytes the same place would be 10.
    EXPECT_EQ(indexFrom, 6); // characters, after "ключ, "
}

TEST_F(FindInFilesTest, ReplaceInEveryFileIsOneUndoStepOfEachEditorAndUndoRestoresTheBytes)
{
    std::vector<TForm2*> editors{Open("a.pua"), Open("b.pua")};
    std::vector<std::string> before;
    for (TForm2* e : editors)
        before.push_back(QStringToWin1251(e->SynEdit1->text()));
    ASSERT_TRUE(Search("(к)люч", true));
    // The group keeps the letter as found, so "Ключ" becomes "[Клад]" and "ключ" becomes "[клад]".
    Panel.ReplaceWith->setText(QStringLiteral("[\\1лад]"));
    EXPECT_EQ(MatchItems()[0]->text(1), QStringLiteral("0: [Клад] у входа")); // the preview
    EXPECT_EQ(Panel.Replace(true), 4);
    EXPECT_EQ(editors[0]->Lines(), W1251Lines({"[Клад] у входа", ":зал", "[клад], [клад]", ":двор", "нет"}));
    EXPECT_TRUE(editors[0]->Modified);
    EXPECT_EQ(Panel.MatchCount(), 0u); // the search ran again over the new texts
    for (size_t i = 0; i < editors.size(); ++i) {
        editors[i]->SynEdit1->undo();
        EXPECT_EQ(QStringToWin1251(editors[i]->SynEdit1->text()), before[i]);
        // Nothing may remain after a single undo, even in a.pua, where three matches were
        // replaced.
        EXPECT_FALSE(editors[i]->SynEdit1->isUndoAvailable());
    }
}

TEST_F(FindInFilesTest, ATextWithoutAnEditorChangesInTheRegistryOnlyAndOnlyTheCheckedMatches)
{
    ASSERT_TRUE(Search("ключ"));
    std::vector<QTreeWidgetItem*> items = MatchItems();
    ASSERT_EQ(items.size(), 4u);
    // Item 1 is the first "ключ" of "ключ, ключ", so that line must end as "ключ, замок" and 3 of
    // the 4 matches are replaced.
    items[1]->setCheckState(0, Qt::Unchecked);
    Panel.ReplaceWith->setText(QStringLiteral("замок"));
    EXPECT_EQ(Panel.Replace(false), 3);
    EXPECT_EQ(Host.TextLines("a.pua", Project), W1251Lines({"замок у входа", ":зал", "ключ, замок", ":двор", "нет"}));
    EXPECT_EQ(Host.TextLines("b.pua", Project), W1251Lines({":погреб", "goto_room(\"зал\") -- замок"}));
    EXPECT_TRUE(Host.Model.Projects[size_t(Host.Model.FindProject(Project))].Modified);
    EXPECT_FALSE(Host.Model.Projects[size_t(Host.Model.FindProject(Other))].Modified);
    EXPECT_EQ(Host.Statuses.back(), QStringLiteral("Заменено: 3"));
}

TEST_F(FindInFilesTest, ResultsGoStaleWhenTheirTextChangesAndARefreshFindsAgain)
{
    TForm2* a = Open("a.pua");
    ASSERT_TRUE(Search("ключ"));
    a->SynEdit1->setText(Win1251ToQString(W1251("ключ")));
    // qWait keeps processing events, which a plain sleep would not, so timers and queued signals
    // can run before Stale is read.
    QTest::qWait(700);
    ASSERT_TRUE(Panel.Files()[0].Stale);
    EXPECT_NE(Tree().find("a.pua (3) — устарело"), std::string::npos) << Tree();
    EXPECT_FALSE(Panel.Files()[1].Stale);

    // A stale file is left out of a replace, and named.
    Host.Questions.ExpectWarning();
    Panel.ReplaceWith->setText(QStringLiteral("x"));
    EXPECT_EQ(Panel.Replace(true), 1); // b.pua's only
    EXPECT_TRUE(Host.Questions.Asked.back().text.contains(QStringLiteral("изменились после поиска")));
    EXPECT_TRUE(Host.Questions.Asked.back().text.endsWith(QStringLiteral("a.pua")));
    EXPECT_EQ(QStringToWin1251(a->SynEdit1->text()), W1251("ключ"));

    Panel.Refresh();
    Panel.WaitUntilDone();
    EXPECT_FALSE(Panel.Files()[0].Stale);
    // The one match is a.pua's new text; b.pua's became "x" in the replace above.
    EXPECT_EQ(Panel.MatchCount(), 1u);
}

TEST_F(FindInFilesTest, AFileBeyondTheFirstFewShowsItsMatchesWhenOpenedAndIsReplacedUnopenedToo)
{
    for (const char* name : {"e.pua", "f.pua"})
        Host.AddModule(Project, name, W1251Lines({"ключ"}));
    ASSERT_TRUE(Search("ключ"));
    QTreeWidgetItem* projectItem = Panel.Results->topLevelItem(0);
    // c.pua has no match and so no item, which makes e.pua child 2 and f.pua child 3.
    ASSERT_EQ(projectItem->childCount(), 4); // a, b, e, f
    QTreeWidgetItem* f = projectItem->child(3);
    EXPECT_EQ(f->text(0), QStringLiteral("f.pua (1)"));
    // The label already gives the count, but the match items are created only on expanding.
    EXPECT_EQ(f->childCount(), 0);
    f->setExpanded(true);
    ASSERT_EQ(f->childCount(), 1);
    EXPECT_EQ(f->child(0)->text(0), QStringLiteral("0: ключ"));
    f->setExpanded(false);

    // e.pua must be expanded first, or there would be no match item to uncheck.
    projectItem->child(2)->setExpanded(true);
    projectItem->child(2)->child(0)->setCheckState(0, Qt::Unchecked); // e.pua's
    Panel.ReplaceWith->setText(QStringLiteral("замок"));
    // Three in a.pua, one in b.pua and one in the collapsed f.pua; e.pua's is unchecked.
    EXPECT_EQ(Panel.Replace(false), 5);
    EXPECT_EQ(Host.TextLines("e.pua", Project), W1251Lines({"ключ"}));
    EXPECT_EQ(Host.TextLines("f.pua", Project), W1251Lines({"замок"}));
}

} // namespace
