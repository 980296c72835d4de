#include "editor/StructureWindow.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/core/OutlineScan.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QCollator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <random>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The tree as one string: a node per line, indented by depth, "[+]" when expanded,
// "*" when selected, and the image index in brackets.
std::string Dump(QTreeWidget* tree)
{
    std::string out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
        out += std::string(size_t(depth) * 2, ' ') + node->text(0).toStdString() + " ("
            + std::to_string(NodeImage(node)) + ")";
        if (node->isExpanded())
            out += " [+]";
        if (node->isSelected())
            out += " *";
        out += "\n";
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

QTreeWidgetItem* Node(TForm4* w, const char* text)
{
    for (QTreeWidgetItem* node : w->FlatNodes())
        if (node->text(0) == U(text))
            return node;
    ADD_FAILURE() << "no node " << text;
    return nullptr;
}

std::vector<TForm4*> StructureWindows(TestHost& host)
{
    std::vector<TForm4*> windows;
    for (QMdiSubWindow* window : host.WorkspaceWindows())
        if (auto* w = qobject_cast<TForm4*>(window))
            windows.push_back(w);
    return windows;
}

QStringList SelectedTexts(TForm4* w)
{
    QStringList texts;
    for (QTreeWidgetItem* node : w->FlatNodes())
        if (node->isSelected())
            texts << node->text(0);
    return texts;
}

class StructureWindowTest : public ::testing::Test {
protected:
    TestHost host;

    void AddMain(int number, const std::string& name, const LineList& lines)
    {
        project& p = host.Model.Projects[size_t(host.Model.FindProject(number))];
        host.Model.AddNode(p.MainNode, name, imgFile);
        host.Model.AddText(lines, name, number);
    }
    void AddContent(int number, const std::string& name)
    {
        project& p = host.Model.Projects[size_t(host.Model.FindProject(number))];
        host.Model.AddNode(p.ContentNode, name, imgFile);
    }
    TextLines& Text(const std::string& name, int number)
    {
        return host.Model.Texts[size_t(host.Model.IndexOfText(name, number))].Lines;
    }
};

} // namespace

TEST_F(StructureWindowTest, ShowsMainFileAndModulesWithTheirLandmarksButNoContent)
{
    const int other = host.AddProject(W1251("Другой"));
    host.AddModule(other, "other.pua", {":elsewhere"});
    const int number = host.AddProject(W1251("Квест"));
    AddMain(number, "main.lua", W1251Lines({":старт", "function go(a) return a end", "text"}));
    host.AddModule(number, "lib.pua", {"function helper()", ":hall"});
    AddContent(number, "picture.png");
    const size_t itemsBefore = host.Lists.ItemList.size();

    TForm4* w = ShowStructure(host);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), U("Структура проекта \"Квест\""));
    EXPECT_EQ(w->Tag, number);
    EXPECT_EQ(host.WorkspaceWindows().value(0), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(441, 431));
    EXPECT_EQ(w->RzLabel1->text(), U("Поиск"));
    EXPECT_EQ(w->N1->text(), U("Обновить"));
    EXPECT_EQ(w->N1->shortcut(), QKeySequence(Qt::Key_F5));
    // Files sorted by text, each with its landmarks; content files and other projects left out.
    EXPECT_EQ(Dump(w->RzTreeView1), "lib.pua (3)\n"
                                    "  helper() (0)\n"
                                    "  hall (1)\n"
                                    "main.lua (3)\n"
                                    "  go(a) (0)\n"
                                    "  старт (1)\n");
    // The outline fed the completion lists too.
    EXPECT_EQ(host.Lists.ItemList.size(), itemsBefore + 4);
}

TEST_F(StructureWindowTest, RebuildKeepsExpansionAndSelectionByText)
{
    const int number = host.AddProject("Q");
    host.AddModule(number, "a.pua", {":start", ":x"});
    host.AddModule(number, "b.pua", {":start", ":y"});
    host.AddModule(number, "c.pua", {":z"});
    TForm4* w = ShowStructure(host);
    Node(w, "a.pua")->setExpanded(true);
    QTreeWidgetItem* y = Node(w, "y");
    w->RzTreeView1->setCurrentItem(y);

    // The texts changed since: new nodes, found again by their texts. (With no function
    // line nothing re-sorts the rooms: they stay in line order.)
    Text("b.pua", number) = {":aaa", ":y", ":start"};
    EXPECT_EQ(ShowStructure(host), w);
    EXPECT_EQ(StructureWindows(host).size(), 1u);
    EXPECT_EQ(Dump(w->RzTreeView1), "a.pua (3) [+]\n"
                                    "  start (1)\n"
                                    "  x (1)\n"
                                    "b.pua (3) [+]\n"
                                    "  aaa (1)\n"
                                    "  y (1) *\n"
                                    "  start (1)\n"
                                    "c.pua (3)\n"
                                    "  z (1)\n");
    EXPECT_EQ(w->SelectedNode()->text(0), "y");

    // A selected room of a name shared by two files: both are selected again.
    w->RzTreeView1->setCurrentItem(Node(w, "start"));
    Node(w, "b.pua")->setExpanded(false);
    ShowStructure(host);
    EXPECT_EQ(SelectedTexts(w), QStringList({"start", "start"}));
    EXPECT_TRUE(Node(w, "a.pua")->isExpanded());

    // Nothing selected: nothing is selected afterwards, not even a room without a name.
    Text("c.pua", number) = {":"};
    w->RzTreeView1->clearSelection();
    ShowStructure(host);
    EXPECT_TRUE(SelectedTexts(w).isEmpty());
}

TEST_F(StructureWindowTest, RefreshAfterTitleChangeOpensASecondWindowAndKeepsTheCurrentProject)
{
    const int number = host.AddProject("Old");
    host.AddModule(number, "m.pua", {":one"});
    const int other = host.AddProject("Other");
    host.Model.SelectProject(number);
    TForm4* old = ShowStructure(host);

    project& p = host.Model.Projects[size_t(host.Model.FindProject(number))];
    p.Title = "New";
    host.Model.SetNodeText(p.RootNode, "New");
    Text("m.pua", number) = {":two"};
    host.Model.SelectProject(other);

    old->N1Click();
    EXPECT_EQ(host.Model.CurrentProject, other);
    const std::vector<TForm4*> windows = StructureWindows(host);
    ASSERT_EQ(windows.size(), 2u);
    TForm4* fresh = windows[0] == old ? windows[1] : windows[0];
    EXPECT_EQ(fresh->windowTitle(), U("Структура проекта \"New\""));
    EXPECT_EQ(fresh->Tag, number);
    EXPECT_EQ(Dump(fresh->RzTreeView1), "m.pua (3)\n  two (1)\n");
    EXPECT_EQ(old->windowTitle(), U("Структура проекта \"Old\""));
    EXPECT_EQ(Dump(old->RzTreeView1), "m.pua (3)\n  one (1)\n");

    // Closing asks nothing (the scripted dialogs fail on any question) and destroys it.
    QPointer<TForm4> gone = old;
    old->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(host.Questions.Asked.empty());

    // F5 in the window runs the same refresh.
    Text("m.pua", number) = {":three"};
    host.Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Main));
    host.Area->setActiveSubWindow(fresh);
    fresh->RzTreeView1->setFocus();
    QTest::keyClick(fresh->RzTreeView1, Qt::Key_F5);
    EXPECT_EQ(Dump(fresh->RzTreeView1), "m.pua (3)\n  three (1)\n");
}

TEST_F(StructureWindowTest, SearchBoxFindsNextMatchesAndWraps)
{
    const int number = host.AddProject("Q");
    host.AddModule(number, "one.pua", {":bar", ":car"});
    host.AddModule(number, "two.pua", {":star", ":tar"});
    TForm4* w = ShowStructure(host);
    // Flat order: one.pua 0, bar 1, car 2, two.pua 3, star 4, tar 5.
    TForm4::SearchIndex = 4; // left by another window: a new one starts from the top
    TForm4* second = new TForm4(host);
    EXPECT_EQ(TForm4::SearchIndex, 0);
    delete second;

    QLineEdit* box = w->RzEdit1;
    QTest::keyClicks(box, "ar");
    EXPECT_EQ(SelectedTexts(w), QStringList({"bar"}));
    EXPECT_EQ(TForm4::SearchIndex, 2);

    const QStringList expected = {"car", "star", "tar", "bar"};
    for (const QString& text : expected) {
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(SelectedTexts(w), QStringList({text}));
    }

    // A search in a collapsed file opens it to show the match.
    EXPECT_TRUE(Node(w, "one.pua")->isExpanded());

    // After a match that was not the last node, an Enter that finds nothing further
    // keeps the position; Enter again still finds nothing until another key is typed.
    box->clear();
    EXPECT_EQ(TForm4::SearchIndex, 0);
    EXPECT_TRUE(SelectedTexts(w).isEmpty());
    QTest::keyClicks(box, "ca");
    EXPECT_EQ(SelectedTexts(w), QStringList({"car"}));
    EXPECT_EQ(TForm4::SearchIndex, 3);
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(TForm4::SearchIndex, 3);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(TForm4::SearchIndex, 3);
    QTest::keyClick(box, Qt::Key_Left); // any other key: the next search starts at the top
    EXPECT_EQ(TForm4::SearchIndex, 0);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(SelectedTexts(w), QStringList({"car"}));

    // Case-sensitive, and a text found nowhere selects nothing.
    box->clear();
    QTest::keyClicks(box, "AR");
    EXPECT_TRUE(SelectedTexts(w).isEmpty());
}

TEST_F(StructureWindowTest, DoubleClickPutsTheLandmarkLineAtTheTopOfTheEditor)
{
    const int number = host.AddProject("Q");
    LineList lines;
    for (int i = 0; i < 120; ++i)
        lines.push_back("-- line " + std::to_string(i));
    lines[30] = "function go(a) return a end";
    lines[70] = "   :hall";
    lines[10] = "function go(b)"; // another signature: not the one looked for
    host.AddModule(number, "m.pua", lines);
    const int other = host.AddProject("Other");
    host.Model.SelectProject(number);
    TForm4* w = ShowStructure(host);
    host.Model.SelectProject(other);

    // A real double click on the room.
    QTreeWidgetItem* hall = Node(w, "hall");
    w->RzTreeView1->scrollToItem(hall);
    const QPoint where = w->RzTreeView1->visualItemRect(hall).center();
    QTest::mouseClick(w->RzTreeView1->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(w->RzTreeView1->viewport(), Qt::LeftButton, {}, where);

    EXPECT_EQ(host.Model.CurrentProject, number);
    TForm2* editor = FindEditor(host, "m.pua", number, false);
    ASSERT_NE(editor, nullptr);
    int line = -1, index = -1;
    editor->SynEdit1->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 70);
    ASSERT_GT(editor->SynEdit1->height(), 100);
    EXPECT_EQ(editor->SynEdit1->firstVisibleLine(), 70);

    // The function, with the caret's column kept.
    editor->SynEdit1->setCursorPosition(5, 3);
    w->RzTreeView1->setCurrentItem(Node(w, "go(a)"));
    w->RzTreeView1DblClick();
    editor->SynEdit1->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 30);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(editor->SynEdit1->firstVisibleLine(), 30);
    EXPECT_EQ(host.Editors().size(), 1u);
}

TEST_F(StructureWindowTest, DoubleClickDoesNothingOnAFileOrAVanishedLandmark)
{
    const int number = host.AddProject("Q");
    host.AddModule(number, "m.pua", {":hall", "function f()"});
    TForm4* w = ShowStructure(host);
    const int other = host.AddProject("Other");

    w->RzTreeView1->setCurrentItem(Node(w, "m.pua"));
    w->RzTreeView1DblClick();
    EXPECT_EQ(host.Model.CurrentProject, other);

    // The label was renamed in the stored text: only the project is made current.
    Text("m.pua", number) = {":lobby", "function f(x)"};
    for (const char* landmark : {"hall", "f()"}) {
        host.Model.SelectProject(other);
        w->RzTreeView1->setCurrentItem(Node(w, landmark));
        w->RzTreeView1DblClick();
        EXPECT_EQ(host.Model.CurrentProject, number) << landmark;
        EXPECT_TRUE(host.Editors().empty()) << landmark;
    }

    w->RzTreeView1->clearSelection();
    w->RzTreeView1DblClick();
    EXPECT_TRUE(host.Editors().empty());
}

TEST_F(StructureWindowTest, DoubleClickGoesToTheLineAnOpenEditorHoldsNowAlsoAfterAnUndo)
{
    const int number = host.AddProject("Q");
    host.AddModule(number, "m.pua", {"x", ":hall", "function f(a)", ":yard"});
    TForm4* w = ShowStructure(host);
    OpenText(host, "m.pua");
    TForm2* editor = FindEditor(host, "m.pua", number, false);
    ASSERT_NE(editor, nullptr);
    QsciScintilla* e = editor->SynEdit1;
    // A line broken at the top goes into memory with the Enter; the undo takes it back out
    // of the editor only.
    e->setFocus();
    e->setCursorPosition(0, 1);
    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(Text("m.pua", number).size(), 5u);
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(e->lines(), 4);

    for (const char* landmark : {"hall", "f(a)", "yard"}) {
        w->RzTreeView1->setCurrentItem(Node(w, landmark));
        w->RzTreeView1DblClick();
        int line = -1, index = -1;
        e->getCursorPosition(&line, &index);
        const std::string held = e->text(line).trimmed().toStdString();
        EXPECT_TRUE(held == std::string(":") + landmark || held == std::string("function ") + landmark)
            << landmark << " at " << line << ": " << held;
    }
}

TEST_F(StructureWindowTest, AnUnsplittableLineIsNoLandmarkAndTheBuildGoesOn)
{
    const int number = host.AddProject("Q");
    host.AddModule(number, "a.pua", {":first", "s = 'open", "function after()"});
    host.AddModule(number, "b.pua", {":second"});
    TForm4* w = ShowStructure(host);
    Node(w, "b.pua")->setExpanded(true);
    w->RzTreeView1->setCurrentItem(Node(w, "second"));

    ShowStructure(host);
    EXPECT_EQ(Dump(w->RzTreeView1), "a.pua (3)\n"
                                    "  after() (0)\n"
                                    "  first (1)\n"
                                    "b.pua (3) [+]\n"
                                    "  second (1) *\n");
}

TEST_F(StructureWindowTest, AnEditorWithTheSameCaptionIsNotTakenForTheStructureWindow)
{
    const int number = host.AddProject("Q");
    host.AddModule(number, "m.pua", {":hall"});
    TForm2* editor = FindEditor(host, QStringToWin1251(U("Структура проекта \"Q\"")), number, true);
    ASSERT_NE(editor, nullptr);

    TForm4* w = ShowStructure(host);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(StructureWindows(host).size(), 1u);
    EXPECT_EQ(Dump(w->RzTreeView1), "m.pua (3)\n  hall (1)\n");
}

namespace {

// The structure window's tree built the slow, literal way: file nodes appended in the
// project tree's order and each file's lines outlined one by one, the whole tree
// re-sorted (stable, every level) at every line that reaches the function step.
void SortEveryLevel(QTreeWidgetItem* parent)
{
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return TreeCollator().compare(a->text(0), b->text(0)) < 0;
    });
    parent->addChildren(children);
    for (QTreeWidgetItem* child : children)
        SortEveryLevel(child);
}

void AddLiteralChild(QTreeWidgetItem* file, const std::string& text, int image)
{
    auto* child = new QTreeWidgetItem(file, QStringList(Win1251ToQString(text)));
    child->setData(0, TreeImageRole, image);
}

void LiteralOutline(QTreeWidget& tree, const std::string& name, const LineList& lines)
{
    auto* file = new QTreeWidgetItem(&tree, QStringList(Win1251ToQString(name)));
    file->setData(0, TreeImageRole, int(imgFile));
    for (const std::string& line : lines) {
        std::string room;
        if (TrimBlanks(line).empty())
            continue;
        if (RoomLabel(line, room)) {
            AddLiteralChild(file, room, imgRoom);
            continue;
        }
        sarray words;
        try {
            words = SplitWords(line);
        } catch (const std::runtime_error&) {
            continue; // no landmark, and no re-sort
        }
        if (IsFunctionDefinition(words) && DefinesNamedFunction(words))
            AddLiteralChild(file, FunctionSignature(words), imgFunction);
        SortEveryLevel(tree.invisibleRootItem());
    }
}

// A small script of lines drawn from the kinds that matter to the order: rooms and
// functions whose names tie, differ only in case or sort among Cyrillic letters, lines
// that re-sort without defining anything, blank and unsplittable lines.
LineList GeneratedScript(std::mt19937& random)
{
    static const char* const names[] = {"a", "A", "b", "ab", "Б", "б", "ё", "е", "Е", "a b", "", "f()"};
    static const char* const others[] = {"x = 1", "", "   ", "s = \"open", "function", "local function q()",
                                         "<p>text</p>"};
    const auto pick = [&random](auto& table) {
        return std::string(table[std::uniform_int_distribution<size_t>(0, std::size(table) - 1)(random)]);
    };
    LineList lines;
    const int count = std::uniform_int_distribution<int>(0, 9)(random);
    for (int i = 0; i < count; ++i) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0: lines.push_back(W1251(((i % 2 ? "  :" : ":") + pick(names)).c_str())); break;
        case 1: lines.push_back(W1251(("function " + pick(names) + "(x)").c_str())); break;
        case 2: lines.push_back(W1251(("function " + pick(names)).c_str())); break;
        default: lines.push_back(W1251(pick(others).c_str())); break;
        }
    }
    return lines;
}

} // namespace

TEST_F(StructureWindowTest, TreeComesOutAsReSortingAtEveryLineLeavesIt)
{
    static const char* const files[] = {"b.pua", "a.pua", "B.pua", "в.pua", "а.pua", "a.pua"};
    std::mt19937 random(20261225);
    for (int round = 0; round < 300; ++round) {
        TestHost fresh;
        const int number = fresh.AddProject("Q");
        QTreeWidget literal;
        const int modules = std::uniform_int_distribution<int>(1, 4)(random);
        for (int m = 0; m < modules; ++m) {
            const std::string name = W1251(files[(round + m) % std::size(files)]) + std::to_string(m % 2 ? m : 0);
            const LineList lines = GeneratedScript(random);
            fresh.AddModule(number, name, lines);
        }
        // The literal build walks the files in the project tree's order, as the window does.
        project& p = fresh.Model.Projects[size_t(fresh.Model.FindProject(number))];
        for (int i = 0; i < p.ModulesNode->childCount(); ++i) {
            const std::string name = QStringToWin1251(p.ModulesNode->child(i)->text(0));
            LiteralOutline(literal, name, fresh.Model.Texts[size_t(fresh.Model.IndexOfText(name, number))].Lines);
        }
        TForm4* w = ShowStructure(fresh);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(Dump(w->RzTreeView1), Dump(&literal)) << "round " << round;
    }
}
