// The map's route search (CSLGPlace::Search, depth first with pruning) by places
// and by cost from 20 start places to every other place, on grid maps of 25, 100
// and 400 places with a diagonal link in every third cell, beside the same queries
// answered by a plain breadth-first search (by places) and Dijkstra's search (by
// cost) over the same adjacency, each query searched on its own.

#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "fixtures/MapSearchReference.h"
#include "fixtures/MapWriter.h"

namespace {

constexpr int kStarts = 20;

MapDesc GridMap(const int side)
{
    MapDesc map = MapDesc::WithPlaces(side * side);
    for (int i = 0; i < side * side; ++i)
        map.points[static_cast<size_t>(i)].baseCost = 100 * (i * 37 % 7 + 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const WORD at = static_cast<WORD>(y * side + x);
            if (x + 1 < side)
                map.Link(at, static_cast<WORD>(at + 1));
            if (y + 1 < side)
                map.Link(at, static_cast<WORD>(at + side));
            if (x + 1 < side && y + 1 < side && at % 3 == 0)
                map.Link(at, static_cast<WORD>(at + side + 1));
        }
    return map;
}

// The map of `side` x `side` places as the active map.
void UseGrid(benchmark::State& state, const int side)
{
    const MapDesc map = GridMap(side);
    const std::string name = "grid" + std::to_string(side);
    if (FAILED(g_SLGPlaceCtrl.MakePlaceList(name.c_str(), MapScenePoints(map), MapSceneNodes(map))))
        state.SkipWithError("the map was refused");
}

std::vector<int> Starts(const int count)
{
    std::vector<int> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.push_back(i * count / kStarts);
    return starts;
}

// Every query from the starts, the found first steps summed so that nothing is left out.
template <class Query>
void RunQueries(benchmark::State& state, const int side, Query query)
{
    UseGrid(state, side);
    const int count = g_SLGPlaceCtrl.GetPlaceCount();
    const std::vector<int> starts = Starts(count);
    for (auto _ : state) {
        long found = 0;
        for (const int start : starts)
            for (int target = 0; target < count; ++target)
                if (target != start)
                    found += query(start, target);
        benchmark::DoNotOptimize(found);
    }
    state.counters["queries"] = static_cast<double>(kStarts * (count - 1));
}

// The first step of the route as an index, -1 for none.
int PlaceSearch(const int start, const int target, const BOOL byCost)
{
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    CSLGPlace* first = nullptr;
    places[start].Search(&first, nullptr, &places[target], byCost, FALSE, FALSE);
    return first ? static_cast<int>(first - places) : -1;
}

// The cost of a route is the move cost of the places between its ends, as the map search counts it.
int Dijkstra(const int start, const int target)
{
    const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    const size_t count = static_cast<size_t>(g_SLGPlaceCtrl.GetPlaceCount());
    std::vector<long> cost(count, -1);
    std::vector<int> cameFrom(count, -1);
    using Entry = std::pair<long, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[static_cast<size_t>(start)] = 0;
    open.push({0, start});
    while (!open.empty()) {
        const auto [reached, at] = open.top();
        open.pop();
        if (reached != cost[static_cast<size_t>(at)])
            continue;
        if (at == target)
            return FirstStepOf(cameFrom, start, at);
        const long onward = reached + (at == start ? 0 : places[at].GetMoveCost());
        for (const int next : PlaceNeighbours(at)) {
            long& known = cost[static_cast<size_t>(next)];
            if (known < 0 || onward < known) {
                known = onward;
                cameFrom[static_cast<size_t>(next)] = at;
                open.push({onward, next});
            }
        }
    }
    return -1;
}

void BM_PlaceSearch_ByPlaces(benchmark::State& state)
{
    RunQueries(state, static_cast<int>(state.range(0)), [](int s, int t) { return PlaceSearch(s, t, FALSE); });
}

void BM_BreadthFirst_ByPlaces(benchmark::State& state)
{
    RunQueries(state, static_cast<int>(state.range(0)), BreadthFirstStep);
}

void BM_PlaceSearch_ByCost(benchmark::State& state)
{
    RunQueries(state, static_cast<int>(state.range(0)), [](int s, int t) { return PlaceSearch(s, t, TRUE); });
}

void BM_Dijkstra_ByCost(benchmark::State& state)
{
    RunQueries(state, static_cast<int>(state.range(0)), Dijkstra);
}

}  // namespace

BENCHMARK(BM_PlaceSearch_ByPlaces)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreadthFirst_ByPlaces)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceSearch_ByCost)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra_ByCost)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
