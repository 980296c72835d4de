// The room map on the real main window: the example project's map and a generated quest of
// 500 rooms drawn from the index (screenshots saved beside the test program), following the
// edits with the view kept, its filters, a click that opens the room, export, and the
// session file that does not keep it.
#include "app/MainWindow.h"
#include "app/StateFile.h"
#include "commands/ProjectCommands.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/ProjectRooms.h"
#include "editor/RoomMapScene.h"
#include "editor/RoomMapView.h"
#include "editor/RoomMapWindow.h"
#include "editor/RoomTools.h"
#include "support/MainWindowFixture.h"
#include "support/ModelText.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QImage>
#include <QMdiArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {
QString ShotPath(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(name));
}

// A quest of modules × rooms: each room links to the next two and to one further on, a
// tenth of those far links go to rooms that do not exist, and two rooms at the end form
// an island nobody links to.
std::string QuestModule(int module, int rooms, int modules)
{
    std::string text;
    auto name = [&](int m, int r) { return "комната " + std::to_string(m) + "-" + std::to_string(r); };
    for (int r = 0; r < rooms; ++r) {
        text += ":" + name(module, r) + "\r\n<p>Комната номер " + std::to_string(r) + ".</p>\r\n";
        const int total = modules * rooms;
        const int self = module * rooms + r;
        for (int step : {1, 2, 37}) {
            const int to = (self + step) % total;
            const bool toIsland = to / rooms == modules - 1 && to % rooms >= rooms - 2;
            std::string target = toIsland ? name(0, 0) : name(to / rooms, to % rooms);
            if (step == 37 && r % 10 == 3)
                target = "нет такой " + std::to_string(self);
            if (module == modules - 1 && r >= rooms - 2)
                target = name(module, r == rooms - 1 ? rooms - 2 : rooms - 1); // the island
            text += "<a href=\"" + target + "\">дальше</a>\r\n";
        }
    }
    return W1251(text.c_str());
}

class RoomMapTest : public MainWindowFixture {
protected:
    int number = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Start();
        form->resize(1100, 800);
        Settle();
    }
    ProjectRooms& Rooms() { return *form->Rooms->Rooms; }

    void Open(const QString& projectFile)
    {
        ReadProjectShowingMain(*form, QStringToWin1251(projectFile));
        number = form->Reg().CurrentProject;
        Settle();
        Rooms().Flush();
    }
    void OpenTreasure()
    {
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("treasure"));
        Open(folder.filePath("treasure/treasure.xml"));
    }
    // The map from the menu, once it is drawn.
    RoomMapWindow* ShowMap()
    {
        form->RoomMapItem->trigger();
        auto* map = qobject_cast<RoomMapWindow*>(form->Workspace()->activeSubWindow());
        EXPECT_NE(map, nullptr);
        if (map) {
            EXPECT_TRUE(Drawn(map, 1));
        }
        return map;
    }
    static bool Drawn(RoomMapWindow* map, int drawings)
    {
        return QTest::qWaitFor([&] { return map->Drawings() >= drawings && !map->LayingOut(); }, 20000);
    }
};

// (file, line, column, source, target) of every link of the project's index, and of every
// arrow drawn in the map's scene; an arrow is counted only when it runs from its source's box
// to its target's.
using Link = std::tuple<std::string, int, int, std::string, std::string>;
std::multiset<Link> IndexLinks(const RoomGraph& g)
{
    std::multiset<Link> links;
    for (const RoomGraph::Link& l : g.Links)
        links.insert({g.Files[size_t(l.File)].Name, l.Line, l.Column,
                      l.FromRoom >= 0 ? g.Rooms[size_t(l.FromRoom)].Name : g.Files[size_t(l.File)].Name, l.Target});
    return links;
}
std::multiset<Link> SceneArrows(const RoomGraph& g, const RoomMapScene& scene)
{
    std::multiset<Link> arrows;
    auto near = [&](QPointF p, int box) {
        return scene.BoxItem(box)->boundingRect().adjusted(-12, -12, 12, 12).contains(p);
    };
    for (int k = 0; k < scene.ArrowCount(); ++k) {
        const RoomMap::Arrow& a = scene.Map().Arrows[size_t(k)];
        const RoomMapScene::DrawnArrow& drawn = scene.Arrow(k);
        if (!near(drawn.Line.p1(), a.From) || !near(drawn.Line.p2(), a.To) || !near(drawn.Head.first(), a.To))
            continue;
        const RoomGraph::Link& l = g.Links[size_t(a.Link)];
        arrows.insert({g.Files[size_t(l.File)].Name, l.Line, l.Column, scene.Map().Boxes[size_t(a.From)].Name,
                       scene.Map().Boxes[size_t(a.To)].Name});
    }
    return arrows;
}
int BoxesOf(const RoomMapScene& scene, RoomMap::Kind kind)
{
    int n = 0;
    for (const RoomMap::Box& b : scene.Map().Boxes)
        n += b.Is == kind;
    return n;
}
} // namespace

TEST_F(RoomMapTest, TheExampleProjectsMapDrawsEveryLinkAndOpensARoomOnAClick)
{
    OpenTreasure();
    RoomMapWindow* map = ShowMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Карта комнат \"Сокровища старого маяка\""));
    const RoomGraph& graph = Rooms().Graph(number);
    ASSERT_FALSE(graph.Links.empty());
    EXPECT_EQ(SceneArrows(graph, *map->Scene), IndexLinks(graph));
    EXPECT_EQ(BoxesOf(*map->Scene, RoomMap::Kind::Room), int(graph.Rooms.size()));
    EXPECT_EQ(map->Places().Engine, "dot");
    map->resize(900, 640);
    map->FitToWindow();
    Settle();
    ASSERT_TRUE(map->grab().save(ShotPath("zide-room-map-treasure.png")));

    // A click on the box of a room of the module opens the module at its label.
    int box = -1;
    for (size_t k = 0; k < map->Scene->Map().Boxes.size(); ++k)
        if (map->Scene->Map().Boxes[k].Is == RoomMap::Kind::Room && map->Scene->Map().Files[size_t(map->Scene->Map().Boxes[k].File)] == "rooms.pua")
            box = int(k);
    ASSERT_GE(box, 0);
    const RoomMap::Box target = map->Scene->Map().Boxes[size_t(box)];
    map->View->centerOn(map->Scene->BoxItem(box)->boundingRect().center());
    const QPoint at = map->View->mapFromScene(map->Scene->BoxItem(box)->boundingRect().center());
    QTest::mouseClick(map->View->viewport(), Qt::LeftButton, {}, at);
    Settle();
    TForm2* opened = Editor("rooms.pua");
    ASSERT_NE(opened, nullptr);
    int line = -1, column = -1;
    opened->SynEdit1->getCursorPosition(&line, &column);
    EXPECT_EQ(line, target.Line);
    // The map highlights the room the caret of that editor is in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->Scene->Current() == box; }, 3000));

    // The session file keeps the editors, not the map; nor does it name the map's class.
    SaveState(*form, folder.filePath("last.xml"));
    const std::string state = FileBytes(folder.filePath("last.xml"));
    EXPECT_EQ(state.find(W1251("Карта")), std::string::npos);
    EXPECT_EQ(state.find("RoomMap"), std::string::npos);
    EXPECT_NE(state.find("TForm2"), std::string::npos);
}

TEST_F(RoomMapTest, TheMapFollowsTheEditsKeepingTheViewAndFilters)
{
    OpenTreasure();
    RoomMapWindow* map = ShowMap();
    ASSERT_NE(map, nullptr);
    const int arrows = map->Scene->ArrowCount();
    map->View->SetZoom(0.8);
    const double zoom = map->View->Zoom();

    // A link to a room that does not exist, typed at the end of the start room's text.
    TForm2* main = Editor("main.pua");
    ASSERT_NE(main, nullptr);
    main->SynEdit1->setCursorPosition(8, 0);
    main->SynEdit1->insert(QStringLiteral("<a href=\"чердак\">Наверх</a>\n"));
    Rooms().Flush();
    ASSERT_TRUE(Drawn(map, 2));
    EXPECT_EQ(map->Scene->ArrowCount(), arrows + 1);
    EXPECT_EQ(BoxesOf(*map->Scene, RoomMap::Kind::Missing), 1);
    EXPECT_DOUBLE_EQ(map->View->Zoom(), zoom);
    // A copy: the index's own graph is made again after the edits below.
    const RoomGraph graph = Rooms().Graph(number);
    EXPECT_EQ(SceneArrows(graph, *map->Scene), IndexLinks(graph));

    // A comment typed changes nothing drawn: no new layout.
    main->SynEdit1->setCursorPosition(0, 0);
    main->SynEdit1->insert(QStringLiteral("-- заметка\n"));
    Rooms().Flush();
    Settle();
    EXPECT_EQ(map->Drawings(), 2);

    // One module: its rooms and where they lead.
    map->Modules->setCurrentIndex(map->Modules->findData(QStringLiteral("rooms.pua")));
    ASSERT_TRUE(Drawn(map, 3));
    for (const RoomMap::Arrow& a : map->Scene->Map().Arrows)
        EXPECT_EQ(map->Scene->Map().Files[size_t(map->Scene->Map().Boxes[size_t(a.From)].File)], "rooms.pua");
    EXPECT_LT(map->Scene->BoxCount(), int(graph.Rooms.size()));

    // Within one link of the caret's room ("начало", line 3).
    map->Modules->setCurrentIndex(0);
    ASSERT_TRUE(Drawn(map, 4));
    main->SynEdit1->setCursorPosition(3, 0);
    form->Workspace()->setActiveSubWindow(main);
    form->Workspace()->setActiveSubWindow(map);
    map->Hops->setValue(1);
    map->Near->setChecked(true);
    ASSERT_TRUE(Drawn(map, 5));
    std::set<std::string> near;
    for (const RoomMap::Box& b : map->Scene->Map().Boxes)
        near.insert(Win1251ToUtf8(b.Name));
    EXPECT_EQ(near, (std::set<std::string>{"начало", "дверь", "берег", "чердак"}));
}

TEST_F(RoomMapTest, ExportWritesThePictureAsPngAndSvg)
{
    OpenTreasure();
    RoomMapWindow* map = ShowMap();
    ASSERT_NE(map, nullptr);
    ask.ChooseSaveFile(folder.filePath(QStringLiteral("карта.png")));
    map->PngButton->click();
    ask.ChooseSaveFile(folder.filePath(QStringLiteral("карта.svg")));
    map->SvgButton->click();
    ask.ChooseSaveFile(QString()); // cancelled: nothing written, nothing said
    map->PngButton->click();
    QImage picture(folder.filePath(QStringLiteral("карта.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), map->Scene->sceneRect().size().toSize());
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor()); // drawn, not empty
    const std::string svg = FileBytes(folder.filePath(QStringLiteral("карта.svg")));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("маяка"), std::string::npos); // its title, in UTF-8
    ask.ChooseSaveFile(folder.filePath(QStringLiteral("нет/такой/папки/карта.png")));
    ask.ExpectWarning();
    map->PngButton->click();
}

TEST_F(RoomMapTest, AGeneratedQuestOf500RoomsIsLaidOutForceDirected)
{
    constexpr int Modules = 5, PerModule = 100;
    std::string project = "<project title=\"Большой квест\" author=\"-\" created=\"01.01.2024\">\r\n";
    for (int m = 0; m < Modules; ++m) {
        const std::string name = "m" + std::to_string(m) + ".pua";
        PutFile(folder.filePath(QString::fromStdString("big/" + name)), QuestModule(m, PerModule, Modules));
        project += std::string("<file flag=\"") + (m == 0 ? "main" : "module") + "\">" + name + "</file>\r\n";
    }
    PutFile(folder.filePath("big/big.xml"), W1251((project + "</project>\r\n").c_str()));
    Open(folder.filePath("big/big.xml"));
    RoomMapWindow* map = ShowMap();
    ASSERT_NE(map, nullptr);
    const RoomGraph& graph = Rooms().Graph(number);
    ASSERT_EQ(graph.Rooms.size(), 500u);
    ASSERT_EQ(graph.Links.size(), 1500u);
    EXPECT_EQ(map->Places().Engine, "sfdp");
    EXPECT_EQ(SceneArrows(graph, *map->Scene), IndexLinks(graph));
    EXPECT_EQ(BoxesOf(*map->Scene, RoomMap::Kind::Missing), 50);
    int grey = 0;
    for (const RoomMap::Box& b : map->Scene->Map().Boxes)
        grey += b.Unreachable;
    EXPECT_EQ(grey, 2);
    map->resize(1000, 720);
    map->FitToWindow();
    Settle();
    ASSERT_TRUE(map->grab().save(ShotPath("zide-room-map-500.png")));
    // Closer in, the names show.
    map->View->SetZoom(1);
    map->View->centerOn(map->Scene->BoxItem(0)->boundingRect().center());
    Settle();
    ASSERT_TRUE(map->grab().save(ShotPath("zide-room-map-500-near.png")));
}
