#pragma once
// The configuration screen's skin, "Config.4ag" as the sample installation
// draws it, as a loose file in the data folder's "wnd".

#include <filesystem>

#include "fixtures/Gaf004Writer.h"
#include "sample/SamplePictures.h"
#include "support/DataFolder.h"

inline void WriteConfigSkin(const DataFolder& data)
{
    std::filesystem::create_directories(data.Host("wnd"));
    const CSampleCanvas sheet = ConfigScreenPicture();
    GafContainer container;
    container.pictures.push_back(GafPlanesPicture(sheet.Png(), GAF_PLANE_PNG, sheet.AlphaPng()));
    data.WriteBytes("wnd/Config.4ag", WriteGafContainer(container, "Config.4ag").bytes);
}
