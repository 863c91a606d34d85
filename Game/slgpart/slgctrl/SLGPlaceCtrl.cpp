/*
 * Builds the place graph of the active map and keeps the places of maps visited before.
 * MakePlaceList clears the old active map, turns scene nodes into routes and scene points into
 * place data, sizes the route search, then finds or adds the map's entry, whose places BuildPlaces
 * makes. Place data and routes belong to the controller and last until the active map is cleared;
 * places belong to their entry and outlive it. State passes from old places to new ones by name,
 * so pointers to replaced places must be moved before the old array goes.
 */
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"

#include <cstring>
#include <new>

#include "Game/sazamiutility/RenderScene.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/slgctrl/SLGMapPointLayout.h"
#include "Game/slgpart/slgctrl/SLGPlaceSearch.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CSLGPlaceCtrl g_SLGPlaceCtrl;

namespace {

constexpr char kMakePlaceList[] = "CSLGPlaceCtrl::MakePlaceList";
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kDefaultCapacity = 6;
constexpr int kDefaultBaseCost = 1000;

// With nothrow, running out of memory gives null, which the callers turn into E_OUTOFMEMORY. The
// records start with their member defaults.
template <class Record>
std::unique_ptr<Record[]> NewArray(const int count)
{
    return std::unique_ptr<Record[]>(new (std::nothrow) Record[static_cast<size_t>(count)]);
}

// The 32 bits are taken as signed, so 0xFFFFFFFF reads as -1; the test for a base cost of zero or
// less depends on that.
int Int32At(const BYTE* block, const size_t offset)
{
    return static_cast<int>(LoadLe32(block + offset));
}

void ReadGroup(int (&group)[SLG_PLACE_VALUE_GROUP], const BYTE* block)
{
    for (int i = 0; i < SLG_PLACE_VALUE_GROUP; ++i)
        group[i] = Int32At(block, 4 * static_cast<size_t>(i));
}

// The values of one map point; links are resolved by the caller.
void ReadPoint(SLGPlaceData& data, const ScenePoint& point)
{
    namespace L = SLGMapPointLayout;
    const BYTE* const stat = point.stat;
    data.number = LoadLe16(stat + L::kNumber);
    // The name is the key by which a revisited map finds a place's state, so a nameless point gets
    // its number as text: point 12 is named "12".
    if (point.name.empty())
        StringCchPrintfA(data.name, sizeof data.name, "%d", static_cast<int>(data.number));
    else
        StringCchCopyA(data.name, sizeof data.name, point.name.c_str());
    data.kind = LoadLe16(stat + L::kKind);
    data.owner = LoadLe16(stat + L::kOwner);
    for (int i = 0; i < 3; ++i)
        data.battleValues[i] = LoadLe16(stat + L::kBattleValues + 2 * i);
    data.flagSource = static_cast<short>(LoadLe16(stat + L::kFlagSource));
    data.capacity = Int32At(stat, L::kCapacity);
    // Only a stored zero takes the default; other values stay as they are.
    if (data.capacity == 0)
        data.capacity = kDefaultCapacity;
    data.mana = Int32At(stat, L::kMana);
    data.baseCost = Int32At(stat, L::kBaseCost);
    // Here negative values take the default too, so -1 and 0 both become 1000.
    if (data.baseCost <= 0)
        data.baseCost = kDefaultBaseCost;
    for (int i = 0; i < SLG_PLACE_BUILDINGS; ++i) {
        // A building pair takes four bytes, number then level, 16 bits each: slot 2 has its number
        // 8 bytes and its level 10 bytes past kBuildings. The third words are a separate table of
        // 32-bit values.
        data.initialBuildings[i][0] = LoadLe16(stat + L::kBuildings + 4 * i);
        data.initialBuildings[i][1] = LoadLe16(stat + L::kBuildings + 4 * i + 2);
        data.initialThirds[i] = LoadLe32(stat + L::kThirds + 4 * i);
    }
    for (int i = 0; i < SLG_PLACE_LINKS; ++i)
        data.links[i] = LoadLe16(stat + L::kLinks + 2 * i);
    std::memcpy(data.position, point.position, sizeof data.position);
    ReadGroup(data.firstGroup, point.param1);
    ReadGroup(data.secondGroup, point.param2);
}

// Each link until the list's end gets its route; a link without one, or past the points, is none.
void ResolveRoutes(SLGPlaceData& data, const int count, SLGRoute* const routes, const int routeCount)
{
    bool ended = false;
    for (int i = 0; i < SLG_PLACE_LINKS; ++i) {
        data.linkRoutes[i] = nullptr;
        // Once the end mark is met, the rest are dropped: with links 3, 0xFFFF, 5 the 5 goes even
        // if a route to it exists. A link that is past the points or has no route clears only its
        // own slot, so gaps can remain and later links keep their index.
        ended = ended || data.links[i] == SLG_NO_LINK;
        SLGRoute* const route = ended || data.links[i] >= count
                                    ? nullptr
                                    : CSLGPlaceCtrl::FindRoute(routes, routeCount, data.number, data.links[i]);
        if (!route) {
            data.links[i] = SLG_NO_LINK;
            continue;
        }
        data.linkRoutes[i] = route;
        // The place writes its position into its own end of the shared route. The other end is
        // filled when the place there resolves its link back; if it has none, that end stays at
        // zero.
        std::memcpy(route->placeA == data.number ? route->positionA : route->positionB, data.position,
                    sizeof data.position);
    }
}

// A new place from its record: the building pairs go to the slots pair by pair.
void SetUpPlace(CSLGPlace& place, SLGMapEntry& entry, SLGPlaceData& data)
{
    place.mapEntry = &entry;
    StringCchCopyA(place.name, sizeof place.name, data.name);
    // Borrowed from m_placeData; ClearCurrentMap nulls this pointer before it releases the array.
    place.data = &data;
    place.flags = data.flagSource > 0 ? SLG_PLACE_FLAG_CONSTRUCTIBLE : 0;
    place.owner = static_cast<int>(data.owner);
    for (int i = 0; i < SLG_PLACE_BUILDINGS; ++i) {
        // The third word is stored twice, here and in the building slot, and the two copies are
        // carried separately afterwards.
        place.extraWords[i] = static_cast<int>(data.initialThirds[i]);
        place.buildings[i] = {data.initialBuildings[i][0], static_cast<int>(data.initialBuildings[i][1]),
                              static_cast<int>(data.initialThirds[i])};
    }
}

// The comparison is exact, case included, and the lowest index wins among equal names. A null
// array is allowed with a count of 0, as on a map's first visit.
CSLGPlace* FindByName(CSLGPlace* const places, const int count, LPCSTR name)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(places[i].name, name) == 0)
            return &places[i];
    return nullptr;
}

// The state a revisited map keeps, with protection pointed at the new places of the same names.
void CarryState(CSLGPlace& to, const CSLGPlace& from, CSLGPlace* const places, const int count)
{
    // These replace what SetUpPlace took from the record, so the state reached in play wins over
    // the map's starting values. Name, data, links and screen values are not carried.
    to.flags = from.flags;
    to.owner = from.owner;
    std::memcpy(to.extraWords, from.extraWords, sizeof to.extraWords);
    std::memcpy(to.buildings, from.buildings, sizeof to.buildings);
    std::memcpy(to.constructions, from.constructions, sizeof to.constructions);
    // The old pointers lead into the array that BuildPlaces is about to drop, hence the lookup by
    // name. A protecting place that is gone from the map becomes null.
    for (int i = 0; i < SLG_PLACE_LINKS; ++i)
        to.protection[i] = from.protection[i] ? FindByName(places, count, from.protection[i]->name) : nullptr;
    // Only the pointers are copied; BuildPlaces then gives the units their new place.
    std::memcpy(to.playerUnits, from.playerUnits, sizeof to.playerUnits);
    std::memcpy(to.enemyUnits, from.enemyUnits, sizeof to.enemyUnits);
}

}  // namespace

HRESULT CSLGPlaceCtrl::MakePlaceList(CRenderScene& scene)
{
    // A scene without a content name yields an empty string, which the overload below refuses.
    const std::string name = scene.ContentName().value_or("");
    return MakePlaceList(name.c_str(), scene.Data().points, scene.Data().nodes);
}

HRESULT CSLGPlaceCtrl::MakePlaceList(LPCSTR mapName, const std::vector<ScenePoint>& points,
                                     const std::vector<SceneNode>& nodes)
{
    // Comes before the name check, so a refused name also leaves no active map.
    ClearCurrentMap();
    if (!mapName || !*mapName)
        return ReportError(SRC_LOC, E_FAIL);
    StringCchCopyA(m_currentName, sizeof m_currentName, mapName);

    const int routeCount = static_cast<int>(nodes.size());
    const int routeBytes = routeCount * static_cast<int>(sizeof(SLGRoute));
    if (routeCount > 0) {
        m_routes = NewArray<SLGRoute>(routeCount);
        if (!m_routes)
            return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR,
                                 "%s - ノード情報のメモリ確保に失敗。ノード数 : %d ( %d byte )", kMakePlaceList,
                                 routeCount, routeBytes);
        m_routeCount = routeCount;
        if (FAILED(CopyNodeData(m_routes.get(), routeCount, nodes))) {
            ClearCurrentMap();
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                                 "%s - ノード情報の構築に失敗。ノード数 : %d ( %d byte )", kMakePlaceList,
                                 routeCount, routeBytes);
        }
    }

    const int count = static_cast<int>(points.size());
    const int pointBytes = count * static_cast<int>(sizeof(SLGPlaceData));
    if (count > 0) {
        m_placeData = NewArray<SLGPlaceData>(count);
        if (!m_placeData) {
            ClearCurrentMap();
            return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR,
                                 "%s - 拠点情報のメモリ確保に失敗。拠点数 : %d ( %d byte )", kMakePlaceList, count,
                                 pointBytes);
        }
        m_placeDataCount = count;
        // The routes must be ready by now: links are resolved against them, and the places'
        // positions are written into them.
        if (FAILED(CopyPointData(m_placeData.get(), count, points, m_routeCount, m_routes.get()))) {
            ClearCurrentMap();
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                                 "%s - ポイント情報の構築に失敗。ノード数 : %d ( %d byte )", kMakePlaceList, count,
                                 pointBytes);
        }
    }

    if (FAILED(g_SLGPlaceSearch.Resize(count))) {
        ClearCurrentMap();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // The entry is looked up only after the scene's data has been copied, so a bad point list adds
    // no entry for its map.
    SLGMapEntry& entry = EntryNamed(m_currentName);
    if (count > 0) {
        if (const HRESULT hr = BuildPlaces(entry); FAILED(hr)) {
            ClearCurrentMap();
            return ReportErrorHResult(SRC_LOC, hr);
        }
    }
    // Set last: until here GetPlaceCount gives 0 and GetPlaceArray null, so a failed build leaves
    // no half-made map active.
    m_current = &entry;
    return S_OK;
}

HRESULT CSLGPlaceCtrl::CopyNodeData(SLGRoute* const routes, const int count, const std::vector<SceneNode>& nodes)
{
    if (!routes || count > static_cast<int>(nodes.size()))
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "%s - 与えられた引数が不正です。",
                             "CSLGPlaceCtrl::CopyNodeData");
    for (int i = 0; i < count; ++i) {
        const SceneNode& node = nodes[static_cast<size_t>(i)];
        SLGRoute& route = routes[i];
        // The reset leaves both end positions and the unused path points at zero; ResolveRoutes
        // fills the ends later.
        route = SLGRoute{};
        route.word = node.stat[0];
        route.placeA = node.stat[1];
        route.placeB = node.stat[2];
        // Limited to the size of the path array: a node that states 12 points keeps the first 8.
        route.pathCount = std::min<DWORD>(node.stat[3], SLG_ROUTE_PATH_POINTS);
        for (DWORD p = 0; p < route.pathCount; ++p)
            std::memcpy(route.path[p], node.lines[p].bytes, sizeof route.path[p]);
    }
    return S_OK;
}

HRESULT CSLGPlaceCtrl::CopyPointData(SLGPlaceData* const data, const int count, const std::vector<ScenePoint>& points,
                                     const int routeCount, SLGRoute* const routes)
{
    // A count below the number of points is accepted, one above it is refused. Null routes are
    // allowed only with a route count of 0, as for a map without nodes.
    if (!data || count > static_cast<int>(points.size()) || (routeCount > 0 && !routes))
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "%s - 与えられた引数が不正です。",
                             "CSLGPlaceCtrl::CopyPointData");
    for (int i = 0; i < count; ++i) {
        data[i] = SLGPlaceData{};
        ReadPoint(data[i], points[static_cast<size_t>(i)]);
        // Links, the visit table and the place array all index by number.
        if (data[i].number != static_cast<DWORD>(i))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "point %d carries the number %u", i,
                                 static_cast<unsigned>(data[i].number));
    }
    // A second pass, so that no route is written to until every point has passed the number check.
    for (int i = 0; i < count; ++i)
        ResolveRoutes(data[i], count, routes, routeCount);
    return S_OK;
}

// The old array stays in entry.places until the move near the end, because names, units and
// addresses are still read from it. The one failure, the allocation, comes before any change, so
// the entry is then as it was.
HRESULT CSLGPlaceCtrl::BuildPlaces(SLGMapEntry& entry)
{
    const int count = m_placeDataCount;
    std::unique_ptr<CSLGPlace[]> places = NewArray<CSLGPlace>(count);
    if (!places)
        return E_OUTOFMEMORY;
    // All names must be set before the next loop, since CarryState searches the whole new array
    // for protecting places.
    for (int i = 0; i < count; ++i)
        SetUpPlace(places[i], entry, m_placeData[i]);
    for (int i = 0; i < count; ++i) {
        const CSLGPlace* const earlier = FindByName(entry.places.get(), entry.count, places[i].name);
        if (!earlier)
            continue;
        CarryState(places[i], *earlier, places.get(), count);
        for (CSLGUnit* const unit : places[i].playerUnits)
            if (unit)
                unit->SetPlace(&places[i]);
        for (CSLGUnit* const unit : places[i].enemyUnits)
            if (unit)
                unit->SetPlace(&places[i]);
    }
    for (int i = 0; i < count; ++i)
        for (int l = 0; l < SLG_PLACE_LINKS; ++l) {
            // Number and index agree after CopyPointData, so link 4 means places[4]. SLG_NO_LINK,
            // being 65535, fails the range test of a smaller map and gives null.
            const WORD link = m_placeData[i].links[l];
            places[i].links[l] = link < count ? &places[link] : nullptr;
        }
    // Nothing may keep pointing at the earlier places: a place of the same name stands in, else none.
    CSLGPlace* const earlierBegin = entry.places.get();
    // On a first visit both ends are null and nothing falls into the range.
    CSLGPlace* const earlierEnd = earlierBegin + entry.count;
    CSLGPlace* const fresh = places.get();
    // Pointers outside the old array, such as places of other maps, come back unchanged.
    const auto repoint = [&](CSLGPlace* const place) {
        return place >= earlierBegin && place < earlierEnd ? FindByName(fresh, count, place->name) : place;
    };
    g_SLGUnitCtrl.RepointPlaces(repoint);
    for (CSLGPlace** const place : {&g_SLGCtrl.defaultPlace, &g_SLGCtrl.activePlace, &g_SLGCtrl.effectPlace})
        *place = *place ? repoint(*place) : nullptr;
    // This destroys the earlier places, so it must follow the repointing, which reads names
    // through the old pointers.
    entry.places = std::move(places);
    entry.count = count;
    return S_OK;
}

SLGMapEntry& CSLGPlaceCtrl::EntryNamed(LPCSTR mapName)
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (std::strcmp((*it)->name, mapName) == 0)
            return **it;
    // Entries are held by pointer, so the returned reference, m_current and the places' mapEntry
    // stay valid when the vector grows.
    m_entries.push_back(std::make_unique<SLGMapEntry>());
    StringCchCopyA(m_entries.back()->name, sizeof m_entries.back()->name, mapName);
    return *m_entries.back();
}

void CSLGPlaceCtrl::ClearCurrentMap()
{
    // The entry and its places remain for a later visit; they only lose their pointers into the
    // data released below.
    if (m_current)
        for (int i = 0; i < m_current->count; ++i)
            m_current->places[i].data = nullptr;
    m_current = nullptr;
    m_placeData.reset();
    m_placeDataCount = 0;
    m_routes.reset();
    m_routeCount = 0;
    g_SLGPlaceSearch.Free();
}

void CSLGPlaceCtrl::FreeAll()
{
    // Runs before the clear, which destroys the places of all maps.
    g_SLGUnitCtrl.RepointPlaces([](CSLGPlace*) -> CSLGPlace* { return nullptr; });
    m_entries.clear();
    // A stale pointer here would make the next ClearCurrentMap walk a destroyed entry.
    m_current = nullptr;
}

// The new entries have blank names and no places until the loader fills them, and none of them is
// active.
HRESULT CSLGPlaceCtrl::MakePlaseStateSet(const int n)
{
    FreeAll();
    for (int i = 0; i < n; ++i)
        m_entries.push_back(std::make_unique<SLGMapEntry>());
    return S_OK;
}

// Without an active map the count is 0 and the array null, so the loops and lookups below simply
// find nothing.
int CSLGPlaceCtrl::GetPlaceCount() const
{
    return m_current ? m_current->count : 0;
}

CSLGPlace* CSLGPlaceCtrl::GetPlaceArray() const
{
    return m_current ? m_current->places.get() : nullptr;
}

CSLGPlace* CSLGPlaceCtrl::FindPlace(LPCSTR placeName) const
{
    return placeName ? FindByName(GetPlaceArray(), GetPlaceCount(), placeName) : nullptr;
}

// Also reaches maps that are not active; places found there have null data. The search runs newest
// first, as in EntryNamed, so both settle on the same entry.
CSLGPlace* CSLGPlaceCtrl::FindPlaceInMap(LPCSTR mapName, LPCSTR placeName) const
{
    if (!mapName || !placeName)
        return nullptr;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (std::strcmp((*it)->name, mapName) == 0)
            return FindByName((*it)->places.get(), (*it)->count, placeName);
    return nullptr;
}

SLGRoute* CSLGPlaceCtrl::FindRoute(const DWORD a, const DWORD b) const
{
    return FindRoute(m_routes.get(), m_routeCount, a, b);
}

SLGRoute* CSLGPlaceCtrl::FindRoute(SLGRoute* const routes, const int count, const DWORD a, const DWORD b)
{
    // A route stored as 2 to 5 is found for (2, 5) and for (5, 2); the first match wins.
    for (int i = 0; i < count; ++i)
        if ((routes[i].placeA == a && routes[i].placeB == b) || (routes[i].placeA == b && routes[i].placeB == a))
            return &routes[i];
    return nullptr;
}

CSLGPlace* CSLGPlaceCtrl::FindCompletedConstruction() const
{
    CSLGPlace* const places = GetPlaceArray();
    // Only slot 0 is tested, and with several places ready the lowest index is returned.
    for (int i = 0; i < GetPlaceCount(); ++i)
        if (places[i].IsConstructionComplete(0))
            return &places[i];
    return nullptr;
}

BOOL CSLGPlaceCtrl::IsAnyConstructionComplete() const
{
    return FindCompletedConstruction() != nullptr;
}

HRESULT CSLGPlaceCtrl::CalcScreenPositions(const SceneCameraBlock* const camera) const
{
    if (!camera)
        return ReportError(SRC_LOC, E_FAIL);
    CSLGPlace* const places = GetPlaceArray();
    for (int i = 0; i < GetPlaceCount(); ++i) {
        CSLGPlace& place = places[i];
        // The position comes from the place data, so a place without it keeps its last screen
        // values.
        if (!place.data)
            continue;
        POINT point{};
        const float* const at = place.data->position;
        place.screen.onScreen = ProjectWorldToScreen(*camera, &point, &place.screen.inFront, &place.screen.eyeDistance,
                                                     &place.screen.depth, at[0], at[1], at[2], kScreenWidth,
                                                     kScreenHeight, nullptr);
        place.screen.x = point.x;
        place.screen.y = point.y;
    }
    return S_OK;
}
