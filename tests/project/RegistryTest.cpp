// The registry of open projects and texts, and the project tree it builds.
#include "project/Registry.h"

#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"

#include <QFont>
#include <QLocale>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

// Checks how open projects are numbered, looked up and selected, how texts are kept, and how the
// tree nodes are built, made bold and sorted. Each test starts with an empty tree and a registry
// tied to it. Tests that need nodes go through Open, which adds a record, fills it, builds its
// nodes and selects it; tests about the records alone fill Projects by hand and leave the tree
// empty. A record points to its nodes in the tree, so the two must change together, as Open and
// Close do.
class RegistryTest : public ::testing::Test {
protected:
    // Declared before the registry, which gets its address: members are destroyed in reverse
    // order, so the tree outlives the registry.
    QTreeWidget tree;
    Registry reg{&tree};

    // A project entering the registry the way the open and new commands do it.
    int Open(const char* title)
    {
        int i = reg.AddProject();
        project& p = reg.Projects[i];
        // The new record is already in Projects here with Number 0, which does not raise the
        // result: with project 1 open this still gives 2.
        p.Number = reg.NewProjectNumber();
        p.Title = W1251(title);
        // The title must be set by now, because the root node takes its text from it, and the
        // nodes must exist before SelectProject can make the root bold.
        reg.BuildProjectNodes(p);
        reg.SelectProject(p.Number);
        return p.Number;
    }
    void Close(int number)
    {
        int i = reg.FindProject(number);
        ASSERT_GE(i, 0);
        // The record holds the pointer to the node, so the node goes first. Deleting a tree item
        // takes it out of the tree along with its groups and files.
        delete reg.Projects[i].RootNode;
        reg.RemoveProject(number);
    }
    // The :: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and not the helper.
    std::vector<std::string> TopTexts() const { return ::TopTexts(&tree); }
    std::vector<std::string> BoldNodes() const
    {
        std::vector<std::string> r;
        // Walks the items at every depth, so a group or file made bold by mistake would show up
        // too. The iterator accepts only a non-const tree, hence the cast in a const method.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
            if ((*it)->font(0).bold())
                r.push_back(NodeText(*it));
        return r;
    }
};

TEST_F(RegistryTest, NumbersAreOneMoreThanTheLargestOpen)
{
    EXPECT_EQ(reg.NewProjectNumber(), 1);
    EXPECT_EQ(Open("Первый"), 1);
    EXPECT_EQ(Open("Второй"), 2);

    Close(2);
    EXPECT_EQ(Open("Третий"), 2) << "closing the largest frees its number";

    // Project 2 is still open, so the next number is 2 + 1 = 3; the gap left at 1 is not filled.
    Close(1);
    EXPECT_EQ(Open("Четвёртый"), 3);
}

TEST_F(RegistryTest, NumbersOfZeroAndBelowNeverRaiseTheNext)
{
    // The largest number here is 0 and the other is negative, yet the result is 1, the same as for
    // an empty registry.
    reg.Projects.resize(2);
    reg.Projects[0].Number = -7;
    reg.Projects[1].Number = 0;
    EXPECT_EQ(reg.NewProjectNumber(), 1);
}

// With the largest number open, one more would overflow: the next is the smallest
// number no project has, always positive (lookups take a negative one as any project).
TEST_F(RegistryTest, TheLargestNumberOpenGivesTheSmallestFreeOne)
{
    const int top = 2147483647;
    const struct Case {
        // The search for a free number starts only when top itself is open: {top - 1} still gives
        // top by adding one, while {2, top, 1, 4} gives 3, the first gap. The order of the records
        // makes no difference.
        std::vector<int> open;
        int expected;
    } cases[] = {
        {{top}, 1},
        {{1, top}, 2},
        {{top, 3, 1, 2}, 4},
        {{2, top, 1, 4}, 3},
        {{top - 1}, top},
        {{top, top - 1}, 1},
    };
    for (const Case& c : cases) {
        reg.Projects.clear();
        for (int n : c.open)
            reg.Projects.emplace_back().Number = n;
        EXPECT_EQ(reg.NewProjectNumber(), c.expected) << ::testing::PrintToString(c.open);
    }
}

TEST_F(RegistryTest, AddProjectAppendsAnEmptyRecord)
{
    // A record already in place shows that the new one goes to the end and that the returned index
    // is its position, 1.
    reg.Projects.resize(1);
    reg.Projects[0].Title = "x";
    int i = reg.AddProject();
    ASSERT_EQ(i, 1);
    const project& p = reg.Projects[1];
    EXPECT_FALSE(p.Modified);
    // NewProjectNumber gives numbers from 1 up, so 0 marks a record that its caller has not
    // numbered yet. The node pointers likewise stay null until BuildProjectNodes.
    EXPECT_EQ(p.Number, 0);
    EXPECT_EQ(p.RootNode, nullptr);
    EXPECT_EQ(p.MainNode, nullptr);
    EXPECT_EQ(p.ModulesNode, nullptr);
    EXPECT_EQ(p.ContentNode, nullptr);
    EXPECT_TRUE(p.Dir.empty() && p.ActiveFile.empty() && p.FileName.empty() && p.Title.empty()
                && p.Author.empty() && p.Created.empty());
}

TEST_F(RegistryTest, LookupsFindTheFirstMatchAndReportAbsence)
{
    reg.Projects.resize(4);
    // Number 3 and one title each occur twice, at 0 and 2, so a search that ran from the end would
    // give 2 instead of 0.
    const int numbers[] = {3, 5, 3, 8};
    const char* titles[] = {"Остров", "остров", "Остров", "Лес"};
    for (int i = 0; i < 4; ++i) {
        reg.Projects[i].Number = numbers[i];
        reg.Projects[i].Title = W1251(titles[i]);
    }
    EXPECT_EQ(reg.FindProject(3), 0);
    EXPECT_EQ(reg.FindProject(8), 3);
    EXPECT_EQ(reg.FindProject(4), -1);
    EXPECT_TRUE(reg.HasProject(5));
    EXPECT_FALSE(reg.HasProject(0));
    EXPECT_EQ(reg.FindProjectByTitle(W1251("Остров")), 0) << "the one that entered first";
    EXPECT_EQ(reg.FindProjectByTitle(W1251("остров")), 1) << "case-sensitive";
    EXPECT_EQ(reg.FindProjectByTitle(W1251("Остро")), -1);
    EXPECT_EQ(reg.FindProjectByTitle(""), -1);

    // Removes index 1 and moves the later records down, so 3, 5, 3, 8 becomes 3, 3, 8. An index
    // obtained before a removal may then mean another project.
    reg.RemoveProject(5);
    ASSERT_EQ(reg.Projects.size(), 3u);
    EXPECT_EQ(reg.Projects[0].Number, 3);
    EXPECT_EQ(reg.Projects[1].Number, 3);
    EXPECT_EQ(reg.Projects[2].Number, 8);
    reg.RemoveProject(42); // absent: nothing happens
    EXPECT_EQ(reg.Projects.size(), 3u);
}

TEST_F(RegistryTest, SelectingMakesExactlyTheCurrentProjectBold)
{
    int a = Open("Альфа");
    int b = Open("Бета");
    // Open selects what it adds, so the later project is current and the earlier one has lost its
    // bold.
    EXPECT_EQ(reg.CurrentProject, b);
    EXPECT_EQ(BoldNodes(), std::vector<std::string>{W1251("Бета")});

    reg.SelectProject(a);
    EXPECT_EQ(reg.CurrentProject, a);
    EXPECT_EQ(BoldNodes(), std::vector<std::string>{W1251("Альфа")});
    ASSERT_NE(reg.Current(), nullptr);
    EXPECT_EQ(reg.Current()->Number, a);
}

TEST_F(RegistryTest, SelectingAnUnknownNumberSelectsTheFirstProject)
{
    Open("Альфа");
    int b = Open("Бета");
    reg.SelectProject(b);
    // No project has number 77, so the first one is selected and CurrentProject takes its number,
    // not 77. The second was current before, which makes the move visible.
    reg.SelectProject(77);
    EXPECT_EQ(reg.CurrentProject, reg.Projects[0].Number);
    EXPECT_EQ(BoldNodes(), std::vector<std::string>{W1251("Альфа")});
}

TEST_F(RegistryTest, SelectingWithNoProjectsOnlySetsTheNumber)
{
    // There is no first project to fall back on, so the number is kept as given and Current has no
    // record to return.
    reg.SelectProject(5);
    EXPECT_EQ(reg.CurrentProject, 5);
    EXPECT_EQ(reg.Current(), nullptr);
    EXPECT_TRUE(BoldNodes().empty());
}

TEST_F(RegistryTest, BoldLeavesTheNodesOtherStatesAlone)
{
    Open("Альфа");
    QTreeWidgetItem* root = reg.Projects[0].RootNode;
    root->setExpanded(true);
    // font() returns a copy, so the italic flag reaches the node only through setFont. SetNodeBold
    // has to change the weight within the existing font, or the italic would be lost.
    QFont f = root->font(0);
    f.setItalic(true);
    root->setFont(0, f);

    Registry::SetNodeBold(root, false);
    EXPECT_FALSE(root->font(0).bold());
    EXPECT_TRUE(root->font(0).italic());
    EXPECT_TRUE(root->isExpanded());
    Registry::SetNodeBold(root, true);
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_TRUE(root->font(0).italic());
    Registry::SetNodeBold(nullptr, true); // ignored
}

TEST_F(RegistryTest, TextsAreCopiedFoundByNameAndProjectAndRetiredForGood)
{
    std::vector<std::string> lines{"a", "b"};
    reg.AddText(lines, "main.pua", 1);
    lines[0] = "changed";
    // The same name in another project is a separate entry, so a name alone does not identify a
    // text.
    reg.AddText({"x"}, "main.pua", 2);
    reg.AddText({}, "lib\\util.pua", 1);
    EXPECT_EQ(reg.Texts[0].Lines, (std::vector<std::string>{"a", "b"})) << "a copy of the lines";
    EXPECT_EQ(reg.Texts[0].ProjectNumber, 1);

    EXPECT_EQ(reg.IndexOfText("main.pua", 2), 1);
    EXPECT_EQ(reg.IndexOfText("main.pua", -1), 0) << "a negative number matches any project";
    EXPECT_EQ(reg.IndexOfText("MAIN.PUA", 1), -1) << "case-sensitive";
    EXPECT_EQ(reg.IndexOfText("main.pua", 3), -1);

    // Retiring empties the entry and changes its name but leaves it in place, so the indexes of
    // later texts stay valid: project 2's main.pua is still at 1.
    reg.RetireText(0);
    EXPECT_EQ(reg.Texts.size(), 3u) << "a retired entry stays";
    EXPECT_TRUE(reg.Texts[0].Lines.empty());
    EXPECT_EQ(reg.Texts[0].Name, std::string(1, '\x03'));
    EXPECT_EQ(reg.Texts[0].Name, RetiredName);
    EXPECT_EQ(reg.IndexOfText("main.pua", 1), -1);
    EXPECT_EQ(reg.IndexOfText("main.pua", -1), 1);

    reg.AddText({"again"}, "main.pua", 1);
    EXPECT_EQ(reg.IndexOfText("main.pua", 1), 3) << "the new entry is appended after the retired one";
    // The retired entry keeps its project number, so a search for the retired name in project 1
    // still reaches index 0.
    EXPECT_EQ(reg.IndexOfText(RetiredName, 1), 0) << "only the retired name itself finds it";
}

TEST_F(RegistryTest, ProjectNodesHaveTheirGroupsImagesAndDepths)
{
    Open("Остров");
    const project& p = reg.Projects[0];
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0), p.RootNode);
    EXPECT_EQ(NodeText(p.RootNode), W1251("Остров"));
    EXPECT_EQ(ChildTexts(p.RootNode), (std::vector<std::string>{W1251("Главный"), W1251("Модули"), W1251("Контент")}));
    EXPECT_EQ(p.RootNode->child(0), p.MainNode);
    EXPECT_EQ(p.RootNode->child(1), p.ModulesNode);
    EXPECT_EQ(p.RootNode->child(2), p.ContentNode);

    // Added under a group, so the file sits at depth 2: root 0, group 1, file 2.
    QTreeWidgetItem* file = reg.AddNode(p.MainNode, "main.pua", imgFile);
    EXPECT_EQ(NodeImage(p.RootNode), 4);
    EXPECT_EQ(NodeImage(p.MainNode), 2);
    EXPECT_EQ(NodeImage(p.ModulesNode), 2);
    EXPECT_EQ(NodeImage(p.ContentNode), 2);
    EXPECT_EQ(NodeImage(file), 3);
    EXPECT_EQ(NodeDepth(p.RootNode), 0);
    EXPECT_EQ(NodeDepth(p.ContentNode), 1);
    EXPECT_EQ(NodeDepth(file), 2);
    EXPECT_FALSE(p.RootNode->icon(0).isNull()) << "the tree pictures are in the resources";
    EXPECT_FALSE(file->icon(0).isNull());
}

TEST_F(RegistryTest, NewNodesAreAppendedAfterTheirSiblings)
{
    // The titles are out of alphabetical order on purpose: adding a node does not sort, only
    // SetNodeText does.
    Open("Яблоко");
    Open("Абрикос");
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{W1251("Яблоко"), W1251("Абрикос")}));
    QTreeWidgetItem* modules = reg.Projects[0].ModulesNode;
    reg.AddNode(modules, "z.pua", imgFile);
    reg.AddNode(modules, "a.pua", imgFile);
    EXPECT_EQ(ChildTexts(modules), (std::vector<std::string>{"z.pua", "a.pua"}));
}

class RegistrySortTest : public RegistryTest {
protected:
    // The sort order follows the default locale, which is shared by the whole process. It is fixed
    // here so results do not depend on the machine, and TearDown sets the system one again for
    // later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(RegistrySortTest, RenamingAProjectSortsTheTopLevelOnly)
{
    Open("Яблоко");
    Open("Жук");
    Open("Ёж");
    QTreeWidgetItem* first = reg.Projects[0].RootNode;
    reg.AddNode(reg.Projects[0].ModulesNode, "z.pua", imgFile);
    reg.AddNode(reg.Projects[0].ModulesNode, "a.pua", imgFile);
    first->setExpanded(true);
    // The selected node is Жук while the current, bold project is Ёж, the last one opened, so
    // selection and bold are checked on different nodes.
    tree.setCurrentItem(reg.Projects[1].RootNode);

    reg.SetNodeText(first, W1251("Еда"));
    // Locale order puts Ё right after Е, before Ж (code point order would put it first).
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{W1251("Еда"), W1251("Ёж"), W1251("Жук")}));
    // Sorted by name, Контент would come before Модули, so this order shows that the sort did not
    // go down into the groups.
    EXPECT_EQ(ChildTexts(first), (std::vector<std::string>{W1251("Главный"), W1251("Модули"), W1251("Контент")}))
        << "the project's own groups keep their order";
    EXPECT_EQ(ChildTexts(reg.Projects[0].ModulesNode), (std::vector<std::string>{"z.pua", "a.pua"}));
    // The records hold plain pointers, so sorting has to move the existing items; rebuilding them
    // would leave the pointers dangling.
    EXPECT_EQ(reg.Projects[0].RootNode, first) << "records keep their nodes";
    EXPECT_TRUE(first->isExpanded()) << "sorting keeps the expansion";
    EXPECT_EQ(tree.currentItem(), reg.Projects[1].RootNode) << "and the selection";
    EXPECT_EQ(BoldNodes(), std::vector<std::string>{W1251("Ёж")}) << "and the bold state";
}

TEST_F(RegistrySortTest, RenamingAFileSortsItsSiblingsLocaleAwareAndCaseSensitive)
{
    Open("Остров");
    QTreeWidgetItem* modules = reg.Projects[0].ModulesNode;
    QTreeWidgetItem* last = nullptr;
    for (const char* name : {"Zeta.pua", "beta.pua", "Beta.pua", "alpha.pua", "tmp"})
        last = reg.AddNode(modules, name, imgFile);
    // Renames tmp, the last node added, which sorts all five files under the group.
    reg.SetNodeText(last, "Alpha.pua");
    std::vector<std::string> sorted = ChildTexts(modules);
    ASSERT_EQ(sorted.size(), 5u);
    // Letters first by letter, not by code (so "beta" before "Zeta"), upper and lower case
    // kept apart: each pair stays together, in one case order.
    EXPECT_EQ(sorted[4], "Zeta.pua");
    // Compared as a set because the test leaves open whether the capital or the small letter comes
    // first.
    EXPECT_EQ(std::set<std::string>(sorted.begin(), sorted.begin() + 2),
              (std::set<std::string>{"alpha.pua", "Alpha.pua"}));
    EXPECT_EQ(std::set<std::string>(sorted.begin() + 2, sorted.begin() + 4),
              (std::set<std::string>{"beta.pua", "Beta.pua"}));
    // Both comparisons must agree: alpha before Alpha requires beta before Beta, and the reverse
    // order is accepted as well.
    EXPECT_EQ(sorted[0] == "alpha.pua", sorted[2] == "beta.pua") << "one case order for both pairs";
    EXPECT_EQ(ChildTexts(reg.Projects[0].RootNode).front(), W1251("Главный")) << "the group level is untouched";
}

} // namespace
