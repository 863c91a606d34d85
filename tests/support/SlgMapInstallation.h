#pragma once
// What the strategy main screen reads while it sets a map up, for tests: the
// map scene with its pictures, the place marker and building scenes, the
// effect and common pictures, "mmai.bin", the twelve map sounds and the
// window pictures.

#include <vector>

#include "Game/slgpart/SLGArtifactDraw.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "fixtures/ArtifactSceneWriter.h"
#include "fixtures/MapMoveAIWriter.h"
#include "fixtures/MapWriter.h"
#include "fixtures/PlaceMarkerScene.h"
#include "support/DataFolder.h"
#include "support/PictureLoadTest.h"

namespace slg_main_test {

inline std::vector<GafPicture> Squares(size_t count, BYTE red)
{
    return std::vector<GafPicture>(count, PngPicture(SolidTestPng(8, 8, red, 90, 40)));
}

inline std::vector<BYTE> PictureSet(const char* name, size_t count)
{
    GafContainer container;
    container.pictures = Squares(count, 60);
    return WriteGafContainer(container, name).bytes;
}

// The installation around the scene "map01.wed" (its bytes given), for places named P0 to P4.
inline void InstallStrategyMap(const DataFolder& data, const std::vector<BYTE>& scene, bool aiFile = true)
{
    BuildZpak({{"map01.wed", scene},
               {"map010000.4ag", ScenePictureSet("map01.wed", Squares(1, 30)).bytes},
               {"placePoint.wed", PlaceMarkerSceneBytes(16)},
               {"placePoint0000.4ag", PlaceMarkerPictureSet()},
               {SLG_ARTIFACT_SCENE, ArtifactSceneFile(15)},
               {"ArtifactEF0000.4ag", ScenePictureSet("ArtifactEF.wed", Squares(45, 200)).bytes},
               {"MoveEF0000.4ag", ScenePictureSet("MoveEF.wed", Squares(22, 120)).bytes}})
        .Write(data.Host("WED.arc"));
    data.WriteBytes("SIt.4ag", PictureSet("SIt.4ag", 32));
    if (aiFile)
        MapMoveAIArchive({MapMoveAIRow{1, 1, 0, 1, 0, 1, 0, -1}}).Write(data.Host("mmai.arc"));
    std::vector<ZpakContent> sounds;
    for (const auto& [name, bytes] : MapSoundEffectContents())
        sounds.push_back({name, bytes});
    BuildZpak(sounds).Write(data.Host("SSE.arc"));
    BuildZpak({{"training.4ag", PictureSet("training.4ag", 4)},
               {"Construction.4ag", PictureSet("Construction.4ag", 4)},
               {"PartyInfo.4ag", PictureSet("PartyInfo.4ag", 4)},
               {"PartyInfoFace.4ag", PictureSet("PartyInfoFace.4ag", 4)},
               {SLG_PLACE_NAME_PICTURES, NamedPictureSet({"P0.png", "P1.png", "P2.png", "P3.png", "P4.png"},
                                                         SLG_PLACE_NAME_PICTURES)},
               {SLG_OCCUPATION_NAME_PICTURES, NamedPictureSet({"", "", ""}, SLG_OCCUPATION_NAME_PICTURES)}})
        .Write(data.Host("gd.arc"));
    BuildZpak({{"0.png", EncodePng(SolidTestPng(8, 8, 0, 0, 0))}, {"1.png", EncodePng(SolidTestPng(64, 16, 9, 9, 9))}})
        .Write(data.Host("SG000.zpak"));
}

}  // namespace slg_main_test
