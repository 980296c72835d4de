// The workspace's windows in the real main window: closing, arranging, the window order
// commands and the tiled background.
#include "app/MainWindow.h"
#include "app/Workspace.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/StructureWindow.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Tests name a project by its number, because titles and file names repeat between projects.
// AddProject opens no window by itself; Editor and ShowStructure do, so a test knows exactly which
// windows exist.
class WorkspaceTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function. The wrapper makes it
        // end this one too, so Start never runs on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Start(); // the first activation: no last.xml, so the design geometry 870 x 640
    }

    // The qualified call is needed: this overload hides the base's two-argument one.
    int AddProject(const char* title) { return MainWindowFixture::AddProject(title, folder.path()).Number; }
    TForm2* Editor(const char* name, int number) { return FindEditor(*form, name, number, true); }
    // Front to back: the window opened or activated last comes first.
    QList<QMdiSubWindow*> Windows() { return form->WorkspaceWindows(); }
    QStringList Captions()
    {
        QStringList captions;
        for (QMdiSubWindow* w : Windows())
            captions << WindowCaption(w);
        return captions;
    }
};

TEST_F(WorkspaceTest, WorkingLayoutsPutTheEditorsAndTheStructureStripSideBySide)
{
    // The rectangles below follow from these two sizes: the editor is 870 - 201 - 200 = 469 wide
    // and 640 - 117 = 523 high, beside a strip 183 wide.
    ASSERT_EQ(form->size(), QSize(870, 640));
    ASSERT_EQ(form->RzTreeView1->width(), 201);
    AddProject("Остров");
    TForm2* editor = Editor("main.pua", form->Reg().CurrentProject);
    // One window starts maximized and the other minimized, so the command must bring both back to
    // normal before its geometry can hold.
    editor->showMaximized();
    TForm4* structure = ShowStructure(*form);
    ASSERT_TRUE(structure);
    structure->showMinimized();
    Settle();

    form->N110Click();
    EXPECT_FALSE(editor->isMaximized() || editor->isMinimized());
    EXPECT_FALSE(structure->isMaximized() || structure->isMinimized());
    EXPECT_EQ(RectText(editor->geometry()), "0,0 469x523");
    EXPECT_EQ(RectText(structure->geometry()), "469,0 183x523");

    // Only the editor is maximized again. The second layout mirrors the first: the strip takes the
    // left edge and the editor starts at 183, where the strip ends.
    editor->showMaximized();
    form->N210Click();
    EXPECT_FALSE(editor->isMaximized());
    EXPECT_EQ(RectText(structure->geometry()), "0,0 183x523");
    EXPECT_EQ(RectText(editor->geometry()), "183,0 469x523");
}

// Calls the calculation without a window, so sizes that a real main window might refuse can be
// tried. At 1200 x 900 with a tree of 250 an editor gets 1200 - 250 - 200 = 750 by 900 - 117 =
// 783. At 380 x 150 with a tree of 201 the same sums give -21 by 33, and the floors raise them to
// 200 by 100.
TEST(WorkingLayoutRectTest, TheFormulasAndTheirFloorInANarrowMainWindow)
{
    struct Case {
        WorkingLayout layout;
        bool editor;
        QSize main;
        int tree;
        const char* expected;
    } cases[] = {
        {WorkingLayout::Style1, true, {1200, 900}, 250, "0,0 750x783"},
        {WorkingLayout::Style1, false, {1200, 900}, 250, "750,0 183x783"},
        {WorkingLayout::Style2, true, {1200, 900}, 250, "183,0 750x783"},
        {WorkingLayout::Style2, false, {1200, 900}, 250, "0,0 183x783"},
        // Narrower than the tree plus 200 pixels, lower than 117: editors keep 200 pixels,
        // every window 100, and the strip still lies beside the editors.
        {WorkingLayout::Style1, true, {380, 150}, 201, "0,0 200x100"},
        {WorkingLayout::Style1, false, {380, 150}, 201, "200,0 183x100"},
        {WorkingLayout::Style2, true, {300, 100}, 201, "183,0 200x100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectText(WorkingLayoutRect(c.layout, c.editor, c.main, c.tree)), c.expected)
            << c.main.width() << "x" << c.main.height() << " editor " << c.editor;
}

TEST_F(WorkspaceTest, WithNoWindowOpenTheWindowCommandsDoNothing)
{
    // The handlers are called directly, not through their menu actions, so a disabled action could
    // not hide a handler that fails without an active window.
    for (auto command : {&TForm1::N26Click, &TForm1::N27Click, &TForm1::N28Click, &TForm1::N29Click,
                         &TForm1::N30Click, &TForm1::N31Click, &TForm1::N110Click, &TForm1::N210Click})
        (form.get()->*command)();
    Settle();
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_TRUE(ask.Asked.empty());
}

// "Закрыть все" asks about every modified editor, front to back, before it closes anything.
// Yes takes each text into its own project (not the current one), No drops it, and Cancel
// at any question closes no window at all and keeps every change.
TEST_F(WorkspaceTest, CloseAllAsksFirstAndCancelAtAnyQuestionClosesNothing)
{
    using A = Dialogs::Answer;
    struct Case {
        const char* name;
        std::vector<A> answers; // the second project's editor first: it is in front
        bool closes;
    };
    // The last case matters most: the Yes given first must not be carried out once the second
    // question is cancelled. Saving while still asking would pass the other three cases and fail
    // this one.
    const Case cases[] = {
        {"yes", {A::Yes, A::Yes}, true},
        {"no", {A::No, A::No}, true},
        {"cancel at the first", {A::Cancel}, false},
        {"cancel at the second", {A::Yes, A::Cancel}, false},
    };
    const QString question = QString::fromUtf8("Текст \"main.pua\" изменен. Сохранить?");
    // All cases share one main window and registry. Each pass adds two more projects with the same
    // titles, so everything below is looked up by the new numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = AddProject("Первый");
        const int second = AddProject("Второй");
        // Closing destroys the editors, and a QPointer then turns null instead of dangling.
        QPointer<TForm2> firstMain = Editor("main.pua", first);
        firstMain->SynEdit1->setText("print(1)\n");
        // An unmodified editor among the modified ones: it must close without a question, as only
        // two answers are queued.
        Editor("other.pua", second);
        QPointer<TForm2> secondMain = Editor("main.pua", second);
        secondMain->SynEdit1->setText("print(2)\n");
        ShowStructure(*form);
        const QStringList before = Captions();
        // Both modified editors are called main.pua, so the two questions read the same and only
        // the order of the answers tells them apart.
        for (A answer : c.answers)
            answer == A::Yes ? ask.Yes(question) : answer == A::No ? ask.No(question) : ask.Cancel(question);

        form->N26->trigger();
        Settle();
        // An answer left over would mean that an expected question was never asked.
        EXPECT_EQ(ask.Pending(), 0u);
        const Registry& reg = form->Reg();
        auto text = [&reg](int number) { return reg.Texts[size_t(reg.IndexOfText("main.pua", number))].Lines; };
        auto modified = [&reg](int number) { return reg.Projects[size_t(reg.FindProject(number))].Modified; };
        // Texts change only when the answers are Yes and the close goes through. For Yes then
        // Cancel the front answer is Yes but closes is false, so both projects must still hold
        // their initial two lines.
        const bool kept = c.answers.front() == A::Yes && c.closes;
        // The final line break of the editor's text yields an empty last line in the stored list.
        EXPECT_EQ(text(first), kept ? (LineList{"print(1)", ""}) : (LineList{":start", "print(1)"}));
        EXPECT_EQ(text(second), kept ? (LineList{"print(2)", ""}) : (LineList{":start", "print(1)"}));
        EXPECT_EQ(modified(first), kept);
        EXPECT_EQ(modified(second), kept);
        // Storing the first project's text must not leave that project current.
        EXPECT_EQ(reg.CurrentProject, second);
        if (c.closes) {
            EXPECT_TRUE(Captions().isEmpty()) << Captions().join(", ").toStdString();
        } else {
            // Compares the order as well, so a cancelled close may not reshuffle the windows.
            EXPECT_EQ(Captions(), before);
            ASSERT_TRUE(firstMain && secondMain);
            EXPECT_TRUE(firstMain->Modified && secondMain->Modified);
            // Changes or windows left from this case would add questions and captions to the next
            // one, so both are cleared here.
            firstMain->Modified = secondMain->Modified = false;
            CloseAllWindows(*form);
            Settle();
        }
    }
}

// Closing happens in two steps: the windows are hidden at once and destroyed only when events are
// processed. A walk over the window list can therefore go on without meeting a deleted window.
TEST_F(WorkspaceTest, ClosingAProjectsWindowsLeavesTheOtherProjectsAndDestroysAfterTheWalk)
{
    const int first = AddProject("Первый");
    Editor("main.pua", first);
    ShowStructure(*form);
    const int second = AddProject("Второй");
    Editor("main.pua", second);
    ShowStructure(*form);
    ASSERT_EQ(Windows().size(), 4);
    // Guarded pointers let the test tell a hidden window from a destroyed one without touching
    // freed memory.
    QList<QPointer<QMdiSubWindow>> firsts;
    for (QMdiSubWindow* w : Windows())
        if (WindowTag(w) == first)
            firsts << w;
    ASSERT_EQ(firsts.size(), 2);

    CloseProjectWindows(*form, first);
    for (const auto& w : firsts) {
        ASSERT_FALSE(w.isNull()) << "destroyed during the walk";
        EXPECT_TRUE(w->isHidden());
    }
    // Pending deletions run here; before this call the windows are only hidden.
    Settle();
    for (const auto& w : firsts)
        EXPECT_TRUE(w.isNull());
    ASSERT_EQ(Windows().size(), 2);
    for (QMdiSubWindow* w : Windows())
        EXPECT_EQ(WindowTag(w), second);
}

// Next sends the front window to the back, previous brings the back one to the front. From c, b,
// a, next gives b, a, c, then a, c, b, then c, b, a again. If the old front window stayed second,
// next would only swap between two windows.
TEST_F(WorkspaceTest, NextVisitsEveryWindowInTurnAndPreviousTakesTheOneAtTheBack)
{
    const int number = AddProject("Остров");
    Editor("a.pua", number);
    Editor("b.pua", number);
    Editor("c.pua", number);
    ASSERT_EQ(Captions(), (QStringList{"c.pua", "b.pua", "a.pua"}));
    auto active = [this] { return WindowCaption(form->MDIClient->activeSubWindow()); };

    form->N30->trigger();
    EXPECT_EQ(active(), "b.pua");
    EXPECT_EQ(Captions(), (QStringList{"b.pua", "a.pua", "c.pua"}));
    form->N30->trigger();
    EXPECT_EQ(active(), "a.pua");
    form->N30->trigger();
    EXPECT_EQ(active(), "c.pua");
    EXPECT_EQ(Captions(), (QStringList{"c.pua", "b.pua", "a.pua"}));

    // Previous from c, b, a takes a from the back, giving a, c, b; the second call takes b.
    form->N31->trigger();
    EXPECT_EQ(active(), "a.pua");
    EXPECT_EQ(Captions(), (QStringList{"a.pua", "c.pua", "b.pua"}));
    form->N31->trigger();
    EXPECT_EQ(active(), "b.pua");
}

// The strips must leave no gap when the size does not divide evenly. 400 over three gives 133, 133
// and 134, the last strip taking the spare pixel; 601 over two gives 300 and 301.
TEST(TileRectsTest, StripsFillTheWorkspaceAndDifferByOnePixelAtMost)
{
    const QList<QRect> stacked = TileRects({600, 400}, 3, TileMode::OneAboveAnother);
    ASSERT_EQ(stacked.size(), 3);
    EXPECT_EQ(RectText(stacked[0]), "0,0 600x133");
    EXPECT_EQ(RectText(stacked[1]), "0,133 600x133");
    EXPECT_EQ(RectText(stacked[2]), "0,266 600x134");
    const QList<QRect> sideBySide = TileRects({601, 400}, 2, TileMode::SideBySide);
    ASSERT_EQ(sideBySide.size(), 2);
    EXPECT_EQ(RectText(sideBySide[0]), "0,0 300x400");
    EXPECT_EQ(RectText(sideBySide[1]), "300,0 301x400");
}

TEST_F(WorkspaceTest, TilingPlacesTheWindowsInWindowOrderAndLeavesMinimizedOnesAlone)
{
    const int number = AddProject("Остров");
    TForm2* a = Editor("a.pua", number);
    TForm2* b = Editor("b.pua", number);
    TForm2* c = Editor("c.pua", number);
    TForm4* s = ShowStructure(*form);
    b->showMinimized();
    s->showMaximized();
    Settle();
    // Measured before tiling, to be compared with the viewport afterwards.
    const QSize client = form->MDIClient->contentsRect().size();

    for (auto [command, mode] : {std::pair{&TForm1::N28Click, TileMode::OneAboveAnother},
                                 std::pair{&TForm1::N29Click, TileMode::SideBySide}}) {
        // Taken before the command, since the tiles are expected in the order the windows had when
        // it was called.
        const QList<QMdiSubWindow*> order = Windows();
        (form.get()->*command)();
        QList<QMdiSubWindow*> tiled;
        for (QMdiSubWindow* w : order)
            if (w != b)
                tiled << w;
        // Three tiles for four windows: the minimized one takes no share of the space.
        const QList<QRect> expected = TileRects(client, 3, mode);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(tiled[i]->isMaximized());
            EXPECT_EQ(RectText(tiled[i]->geometry()), RectText(expected[i])) << WindowCaption(tiled[i]).toStdString();
        }
        EXPECT_TRUE(b->isMinimized());
    }
    Settle();
    EXPECT_EQ(form->MDIClient->viewport()->size(), client); // the windows fit: no scroll bar came

    form->N27Click(); // the toolkit's cascade: each window a step below and right of another
    std::vector<QPoint> corners;
    for (QMdiSubWindow* w : {static_cast<QMdiSubWindow*>(a), static_cast<QMdiSubWindow*>(c),
                             static_cast<QMdiSubWindow*>(s)})
        corners.push_back(w->geometry().topLeft());
    // The test does not fix which window comes first in the cascade, so the corners are sorted by
    // height, and then x must grow along with y.
    std::sort(corners.begin(), corners.end(), [](QPoint l, QPoint r) { return l.y() < r.y(); });
    EXPECT_LT(corners[0].y(), corners[1].y());
    EXPECT_LT(corners[1].y(), corners[2].y());
    EXPECT_LT(corners[0].x(), corners[1].x());
    EXPECT_LT(corners[1].x(), corners[2].x());
}

// The viewport's pixels against the tile, anchored at the workspace's top-left corner.
int TileMismatches(QMdiArea* area, const QImage& tile)
{
    // Both images are brought to one format, so that a difference in alpha or depth does not count
    // as a mismatch.
    const QImage shot = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int mismatches = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != tile.pixel(x % tile.width(), y % tile.height()))
                ++mismatches;
    return mismatches;
}

TEST_F(WorkspaceTest, TheBackgroundIsTiledFromTheTopLeftAtAnySize)
{
    const QImage tile = form->imgTile.toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tile.size(), QSize(156, 156));
    ASSERT_EQ(form->TileWidth, 156);
    // The pattern must show: a tile that matched itself shifted by a pixel would not
    // tell a shifted background from an anchored one.
    int shiftedRight = 0, shiftedDown = 0;
    // The modulo wraps at the edges, as neighbouring tiles do: column 155 is compared with column
    // 0.
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            shiftedRight += tile.pixel(x, y) != tile.pixel((x + 1) % tile.width(), y);
            shiftedDown += tile.pixel(x, y) != tile.pixel(x, (y + 1) % tile.height());
        }
    ASSERT_GT(shiftedRight, 0);
    ASSERT_GT(shiftedDown, 0);

    for (QSize size : {QSize(870, 640), QSize(1111, 777)}) {
        form->resize(size);
        Settle();
        // With two tiles or fewer across, the repetition would hardly be tested.
        ASSERT_GT(form->MDIClient->viewport()->width(), 2 * 156) << "the test needs several tiles";
        EXPECT_EQ(TileMismatches(form->MDIClient, tile), 0) << size.width() << "x" << size.height();
    }
    // Without the hook the workspace paints its own background.
    RemoveBackground(form->MDIClient);
    // Also shows that the comparison can fail, so the zero counts above mean something.
    EXPECT_GT(TileMismatches(form->MDIClient, tile), 0);
}

TEST_F(WorkspaceTest, TheBackgroundHookGoesAtTheCloseQueryAndComesBackWhenTheCloseIsCancelled)
{
    ASSERT_TRUE(BackgroundInstalled(form->MDIClient));
    // Called on its own, the query takes the hook away though no close follows. The hook is thus
    // already absent when the cancelled close below has to restore it.
    form->FormCloseQuery();
    EXPECT_FALSE(BackgroundInstalled(form->MDIClient));

    const int number = AddProject("Остров");
    // The flag alone is enough to make the close ask about the project.
    form->Reg().Projects[size_t(form->Reg().FindProject(number))].Modified = true;
    ask.Cancel(QString::fromUtf8("Сохранить проект \"Остров\"?"));
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(BackgroundInstalled(form->MDIClient));
    // Installing over an existing hook must still leave a single one, which the next line counts
    // by object name.
    InstallBackground(form->MDIClient, form->imgTile);
    EXPECT_EQ(form->MDIClient->findChildren<QObject*>("WorkspaceBackground").size(), 1);

    // With nothing modified the close goes through without a question, and the hook stays away.
    form->Reg().Projects[size_t(form->Reg().FindProject(number))].Modified = false;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(BackgroundInstalled(form->MDIClient));
}

} // namespace
