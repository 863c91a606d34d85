#pragma once
// The strategy map graph: one place list per map name for the whole game, so
// that a map visited again finds its places as they were left, and the place
// data and routes of the active map, built from its scene's map points.

#include <memory>
#include <vector>

#include "Game/sazamiutility/SceneRecords.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"

class CRenderScene;
struct SceneCameraBlock;

struct SLGMapEntry {
    char name[SLG_MAP_NAME_SIZE] = {};
    int count = 0;
    std::unique_ptr<CSLGPlace[]> places;
};

class CSLGPlaceCtrl {
public:
    // The active map from the scene's map points and routes, named by its content.
    HRESULT MakePlaceList(CRenderScene& scene);
    HRESULT MakePlaceList(LPCSTR mapName, const std::vector<ScenePoint>& points, const std::vector<SceneNode>& nodes);
    static HRESULT CopyNodeData(SLGRoute* routes, int count, const std::vector<SceneNode>& nodes);
    // Refuses points not numbered 0..n-1 in order; links without a route, past the points or past
    // the list's end become no link.
    static HRESULT CopyPointData(SLGPlaceData* data, int count, const std::vector<ScenePoint>& points,
                                 int routeCount, SLGRoute* routes);
    void ClearCurrentMap();
    void FreeAll();
    // n empty map entries, for the loader.
    HRESULT MakePlaseStateSet(int n);

    int GetPlaceCount() const;
    CSLGPlace* GetPlaceArray() const;
    int GetRouteCount() const { return m_routes ? m_routeCount : 0; }
    SLGRoute* GetRouteArray() const { return m_routes.get(); }
    LPCSTR GetCurrentMapName() const { return m_currentName; }
    int GetMapEntryCount() const { return static_cast<int>(m_entries.size()); }
    SLGMapEntry& GetMapEntry(int n) const { return *m_entries[static_cast<size_t>(n)]; }
    CSLGPlace* FindPlace(LPCSTR placeName) const;
    CSLGPlace* FindPlaceInMap(LPCSTR mapName, LPCSTR placeName) const;
    SLGRoute* FindRoute(DWORD a, DWORD b) const;
    static SLGRoute* FindRoute(SLGRoute* routes, int count, DWORD a, DWORD b);
    BOOL IsAnyConstructionComplete() const;
    CSLGPlace* FindCompletedConstruction() const;
    HRESULT CalcScreenPositions(const SceneCameraBlock* camera) const;

private:
    SLGMapEntry& EntryNamed(LPCSTR mapName);
    // New places from the place data, with the state of the entry's earlier places of the same names.
    HRESULT BuildPlaces(SLGMapEntry& entry);

    char m_currentName[SLG_MAP_NAME_SIZE] = {};
    SLGMapEntry* m_current = nullptr;
    std::vector<std::unique_ptr<SLGMapEntry>> m_entries;
    int m_placeDataCount = 0;
    std::unique_ptr<SLGPlaceData[]> m_placeData;
    int m_routeCount = 0;
    std::unique_ptr<SLGRoute[]> m_routes;
};

extern CSLGPlaceCtrl g_SLGPlaceCtrl;

// Every place of the active map, in order.
template <class Visit>
void ForEachActivePlace(const Visit& visit)
{
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    const int count = places ? g_SLGPlaceCtrl.GetPlaceCount() : 0;
    for (int i = 0; i < count; ++i)
        visit(places[i]);
}
