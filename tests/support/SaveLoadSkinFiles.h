#pragma once
// The save/load screen's skins, "Save.4ag" and "Load.4ag" as the sample
// installation draws them, as loose files in the data folder's "wnd".

#include <filesystem>

#include "fixtures/Gaf004Writer.h"
#include "sample/SamplePictures.h"
#include "support/DataFolder.h"

inline void WriteSaveLoadSkins(const DataFolder& data)
{
    std::filesystem::create_directories(data.Host("wnd"));
    for (const bool save : {true, false}) {
        const CSampleCanvas sheet = SaveLoadPicture(save);
        GafContainer container;
        container.pictures.push_back(GafPlanesPicture(sheet.Png(), GAF_PLANE_PNG, sheet.AlphaPng()));
        const char* const name = save ? "Save.4ag" : "Load.4ag";
        data.WriteBytes(std::string("wnd/") + name, WriteGafContainer(container, name).bytes);
    }
}
