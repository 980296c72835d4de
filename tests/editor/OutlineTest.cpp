/*
 * Checks how scanning script lines fills the outline's consumers: a file's node in the structure
 * tree, the navigation combo box, and the word lists. A fixture holds one set of these consumers,
 * and the tests pass script lines or ready-split words to the outline functions, with a null
 * pointer where a consumer is to be left out. The helpers flatten the widgets into short strings,
 * so one comparison covers order, text and picture number together. Results build up across calls
 * within a test, so later expectations count what earlier calls added.
 */
#include "editor/Outline.h"

#include "host/TreeIcons.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// The length is passed explicitly because the bytes include zeros: built from the bare literal,
// the string would end at the first one. Rooms carry this prefix in InsertList, functions do not.
const std::string Navy("\x0F\x00\x00\x80", 4);

// "text/image" for each child, in order.
std::string Children(const QTreeWidgetItem* node)
{
    std::string s;
    for (int i = 0; i < node->childCount(); ++i) {
        if (!s.empty())
            s += " ";
        s += QStringToWin1251(node->child(i)->text(0)) + "/"
            + std::to_string(node->child(i)->data(0, TreeImageRole).toInt());
    }
    return s;
}

std::string Entries(const QComboBox& box)
{
    std::string s;
    for (int i = 0; i < box.count(); ++i) {
        if (!s.empty())
            s += " ";
        s += QStringToWin1251(box.itemText(i)) + "/" + std::to_string(NavigationImage(&box, i));
    }
    return s;
}

std::string TopLevel(const QTreeWidget& tree)
{
    std::string s;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        s += (s.empty() ? "" : " ") + QStringToWin1251(tree.topLevelItem(i)->text(0));
    return s;
}

// Tree owns File once SetUp has added it, so no test deletes it. Sorting moves items without
// recreating them, so the pointer stays usable afterwards.
struct OutlineFixture : ::testing::Test {
    WordLists Lists;
    QTreeWidget Tree;
    QComboBox Navigation;
    QTreeWidgetItem* File = nullptr;

    void SetUp() override
    {
        File = new QTreeWidgetItem(QStringList{QStringLiteral("main.pua")});
        Tree.addTopLevelItem(File);
    }
};

const LineList Script = {
    ":m", "function z(a) return a end", "  :b", "x = 1", "", "function c()", ":y", ":a",
};
} // namespace

TEST_F(OutlineFixture, FeedsEveryConsumerFromOneScan)
{
    // The sort at "function c()" puts b, c(), m and z(a) in order; y and a come after it and are
    // simply appended.
    OutlineTextInto(Lists, Script, File, &Navigation, "");

    // Tree: re-sorted at every line past a room, rooms after the last such line
    // stay at the end in line order.
    EXPECT_EQ(Children(File), "b/1 c()/0 m/1 z(a)/0 y/1 a/1");
    // Navigation: line order, rooms and functions mixed.
    EXPECT_EQ(Entries(Navigation), "m/1 z(a)/0 b/1 c()/0 y/1 a/1");
    EXPECT_EQ(Navigation.currentIndex(), -1); // nothing asked to be selected
    // ItemList takes the bare name, z, where InsertList takes the name with its parameters, z(a).
    EXPECT_EQ(Lists.ItemList, (std::vector<std::string>{"m", "z", "b", "c", "y", "a"}));
    EXPECT_EQ(Lists.InsertList,
              (std::vector<std::string>{Navy + "m", "z(a)", Navy + "b", "c()", Navy + "y", Navy + "a"}));
    EXPECT_EQ(Lists.KeyWords.Items(), (std::vector<std::string>{"a", "b", "c", "m", "y", "z"}));
    EXPECT_FALSE(File->child(0)->icon(0).isNull());
    // Equal cache keys mean the node shares the icon TreeIcon hands out; an icon built separately
    // from the same picture would have another key.
    EXPECT_EQ(File->child(0)->icon(0).cacheKey(), TreeIcon(imgRoom).cacheKey());
}

TEST_F(OutlineFixture, ASecondOutlineDoublesTheListsButNotTheKeywords)
{
    OutlineTextInto(Lists, {":Hall", "function go()"}, File, &Navigation, "");
    OutlineTextInto(Lists, {":hall", "function go()"}, File, &Navigation, "");

    EXPECT_EQ(Lists.ItemList, (std::vector<std::string>{"Hall", "go", "hall", "go"}));
    EXPECT_EQ(Lists.InsertList.size(), 4u);
    EXPECT_EQ(Lists.KeyWords.Count(), 2u); // Hall and hall are one keyword
    // the node's children are replaced, the navigation list is appended to
    EXPECT_EQ(Children(File), "go()/0 hall/1");
    // Two entries from each of the two calls.
    EXPECT_EQ(Navigation.count(), 4);
}

TEST_F(OutlineFixture, SelectsTheNamedEntryOrLeavesTheSelection)
{
    OutlineTextInto(Lists, {":a", "function f(x)"}, nullptr, &Navigation, "f(x)");
    EXPECT_EQ(Navigation.currentIndex(), 1);
    // Adds b at index 2, but no entry is called "gone", so f(x) at index 1 stays selected.
    OutlineTextInto(Lists, {":b"}, nullptr, &Navigation, "gone");
    EXPECT_EQ(Navigation.currentIndex(), 1);

    // an empty list does not select its first entry by itself, nor says so
    QComboBox fresh;
    // The spy is attached before the first entry goes in, because a QComboBox by default selects
    // the first item added to an empty box and signals it.
    QSignalSpy changes(&fresh, &QComboBox::currentIndexChanged);
    OutlineTextInto(Lists, {":a", ":b"}, nullptr, &fresh, "gone");
    EXPECT_EQ(fresh.currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0);
    OutlineTextInto(Lists, {":c"}, nullptr, &fresh, "c");
    EXPECT_EQ(fresh.currentIndex(), 2);
    // Must stop the test on failure, as the next line reads the first recorded signal.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 2);
}

TEST_F(OutlineFixture, AnUnsplittableLineIsSkipped)
{
    // The unclosed quote in the first line costs only that line: the room and the function after
    // it are still recorded.
    OutlineTextInto(Lists, {"function f(it's)", ":after", "function g()", std::string(5000, 'x')}, File,
                    &Navigation, "");
    EXPECT_EQ(Entries(Navigation), "after/1 g()/0");
    EXPECT_EQ(Lists.ItemList, (std::vector<std::string>{"after", "g"}));
}

TEST_F(OutlineFixture, ReSortsTheWholeTreeAndKeepsItsExpansion)
{
    // A structure tree built in project order: files, then their landmarks.
    auto* second = new QTreeWidgetItem(QStringList{QStringLiteral("a.pua")});
    // Added after main.pua, so a.pua coming first later on can only be the work of the sort.
    Tree.addTopLevelItem(second);
    OutlineTextInto(Lists, {":z", ":k"}, second, nullptr, ""); // rooms only: no re-sort
    EXPECT_EQ(Children(second), "z/1 k/1");
    Tree.expandItem(second);
    Tree.setCurrentItem(second->child(0));

    // This line adds no landmark to File, yet it sorts the whole tree, including the children of
    // the other file's node.
    OutlineTextInto(Lists, {"x = 1"}, File, nullptr, "");
    EXPECT_EQ(TopLevel(Tree), "a.pua main.pua");
    EXPECT_EQ(Children(second), "k/1 z/1");
    EXPECT_TRUE(second->isExpanded());
    // The current item is still z, which moved from index 0 to 1 when k was sorted before it.
    EXPECT_EQ(Tree.currentItem(), second->child(1));
}

TEST_F(OutlineFixture, EveryLineAtTheFunctionStepReSorts)
{
    OutlineTextInto(Lists, {":q", ":p"}, File, nullptr, "");
    // Takes a line already split into words. This one declares no function, so it only triggers
    // the sort of q and p.
    AddFunctionEntryInto(Lists, {"local", "x"}, File, nullptr);
    EXPECT_EQ(Children(File), "p/1 q/1");
    EXPECT_TRUE(Lists.ItemList.size() == 2u);

    AddFunctionEntryInto(Lists, {"function", "f", "(", ")"}, File, &Navigation);
    EXPECT_EQ(Children(File), "f()/0 p/1 q/1");
    // The rooms are missing here because the earlier calls were given no combo box.
    EXPECT_EQ(Entries(Navigation), "f()/0");
    EXPECT_EQ(Lists.ItemList.back(), "f");

    // no node, no window: only the lists grow; a bare "function" adds nothing
    AddFunctionEntry(Lists, {"function"}, nullptr, nullptr);
    // Three are q, p and f.
    EXPECT_EQ(Lists.ItemList.size(), 3u);
    EXPECT_EQ(Lists.InsertList.size(), 3u);
}

TEST(TreeIcons, PicturesByIndexAndNoneBeyond)
{
    for (int i = 0; i <= 4; ++i)
        EXPECT_FALSE(TreeIcon(i).isNull()) << i;
    // One past the last picture and one before the first: both give a null icon.
    EXPECT_TRUE(TreeIcon(5).isNull());
    EXPECT_TRUE(TreeIcon(-1).isNull());
}
