// The room map of a generated quest of 500 rooms and 1,500 links, and of 2,000 rooms and
// 6,000 links (each room links to the next two and to one further on; some targets
// missing), and of 500 such rooms beside 300 that no link reaches nor leaves: the map model,
// the box sizes, the Graphviz layout on the layout thread and the scene made from it; then a
// pan and a zoom step of the view at 2,000 rooms, each with its repaint.
#include "BenchHost.h"
#include "Timing.h"

#include "editor/RoomMapScene.h"
#include "editor/RoomMapView.h"
#include "editor/core/LayoutWorker.h"
#include "editor/core/RoomIndex.h"
#include "editor/core/RoomMap.h"
#include "editor/core/RoomMapLayout.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <future>

namespace {
RoomGraph Quest(int rooms, int apart = 0)
{
    const int modules = std::max(1, rooms / 100);
    const int perModule = rooms / modules;
    auto name = [&](int k) { return "комната " + std::to_string(k / perModule) + "-" + std::to_string(k % perModule); };
    RoomIndex index;
    for (int m = 0; m < modules; ++m) {
        TextLines lines;
        for (int r = 0; r < perModule; ++r) {
            const int self = m * perModule + r;
            lines.push_back(Utf8ToWin1251(":" + name(self)));
            lines.push_back(Utf8ToWin1251("<p>Комната номер " + std::to_string(self) + ".</p>"));
            for (int step : {1, 2, 37}) {
                const std::string target = step == 37 && r % 10 == 3 ? "нет такой " + std::to_string(self)
                                                                      : name((self + step) % (modules * perModule));
                lines.push_back(Utf8ToWin1251("<a href=\"" + target + "\">дальше</a>"));
            }
        }
        index.SetFile(1, "m" + std::to_string(m) + ".pua", m == 0, lines);
    }
    TextLines alone;
    for (int r = 0; r < apart; ++r) {
        alone.push_back(Utf8ToWin1251(":в стороне " + std::to_string(r)));
        alone.push_back(Utf8ToWin1251("<p>Сюда не ведёт ни один переход.</p>"));
    }
    if (apart > 0)
        index.SetFile(1, "apart.pua", false, alone);
    return index.Graph(1);
}

RoomMapShape ShapeOf(const RoomMap& map)
{
    RoomMapShape shape;
    shape.Sizes = RoomMapBoxSizes(map);
    for (const RoomMap::Arrow& a : map.Arrows)
        shape.Edges.push_back({a.From, a.To});
    return shape;
}

// What a new layout costs from the map's change to its drawing: the model and sizes on the
// user-interface thread, the layout on the layout thread (the UI thread meanwhile free),
// the scene back on the UI thread. Reported beside: each part.
void LayoutAndScene(benchmark::State& state, int rooms, int apart)
{
    const RoomGraph graph = Quest(rooms, apart);
    RoomMapScene scene;
    double model = 0, layout = 0, draw = 0;
    std::string engine;
    for (auto _ : state) {
        RoomMap map;
        RoomMapShape shape;
        const double m = TimeOf([&] {
            map = BuildRoomMap(graph);
            shape = ShapeOf(map);
        });
        RoomMapPlaces places;
        const double l = TimeOf([&] {
            std::promise<RoomMapPlaces> done;
            LayoutWorker::Shared().Post(&scene, [&] { done.set_value(LayOutRoomMap(shape)); });
            places = done.get_future().get();
        });
        const double d = TimeOf([&] { scene.Draw(map, places, shape.Sizes); });
        model += m;
        layout += l;
        draw += d;
        engine = places.Engine;
        state.SetIterationTime(m + l + d);
    }
    const double n = double(state.iterations());
    state.counters["rooms"] = double(graph.Rooms.size());
    state.counters["links"] = double(graph.Links.size());
    state.counters["model_ms"] = model / n * 1e3;
    state.counters["layout_ms"] = layout / n * 1e3;
    state.counters["scene_ms"] = draw / n * 1e3;
    state.counters["layered"] = engine == "dot" ? 1 : 0;
    state.SetLabel(engine);
}

void RoomMap_LayoutAndScene(benchmark::State& state)
{
    LayoutAndScene(state, int(state.range(0)), 0);
}

// The quest beside many rooms of their own: the map in many parts.
void RoomMap_LayoutAndSceneWithRoomsApart(benchmark::State& state)
{
    LayoutAndScene(state, int(state.range(0)), int(state.range(1)));
}

// A view of 1,000 × 700 pixels over the map of 2,000 rooms: a pan of 40 pixels, or a zoom
// step in and out, and the repaint that shows it. Arg: 0, the whole map in view (names too
// small to draw); 1, at natural size, names drawn.
void RoomMap_PanZoomRepaint(benchmark::State& state)
{
    const RoomGraph graph = Quest(2000);
    const RoomMap map = BuildRoomMap(graph);
    RoomMapScene scene;
    scene.Draw(map, LayOutRoomMap(ShapeOf(map)));
    RoomMapView view;
    view.setScene(&scene);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    if (state.range(0) == 0) {
        view.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
        view.FollowZoom();
    } else {
        view.SetZoom(1);
    }
    view.centerOn(scene.sceneRect().center());
    view.viewport()->repaint();
    const bool zoom = state.range(1) == 1;
    int step = 0;
    for (auto _ : state) {
        const bool back = ++step % 2 == 0;
        state.SetIterationTime(TimeOf([&] {
            if (zoom)
                view.ZoomBy(back ? 1 / 1.15 : 1.15, view.viewport()->rect().center());
            else
                view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + (back ? -40 : 40));
            view.viewport()->repaint();
        }));
    }
    state.counters["rooms"] = double(graph.Rooms.size());
    state.counters["zoom"] = view.Zoom();
}
} // namespace

BENCHMARK(RoomMap_LayoutAndScene)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(RoomMap_LayoutAndSceneWithRoomsApart)->Args({500, 300})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(RoomMap_PanZoomRepaint)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
