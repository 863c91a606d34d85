/*
 * Tests build compositions as plain structs, StoreEso turns them into file bytes in the data
 * folder, and the fixture's player opens and steps them. A file has to be stored before the player
 * opens it, and Play does both in that order. The objects a test inspects live in the global
 * g_EsoShared pool, reached through the index the player maps an id to. The camera default is
 * global too, so it is reset on both sides of each test.
 */
#pragma once
// A stand-alone effect-animation player on the test device, with the shared
// pools it makes, and the effect files and picture archive it reads written
// into the data folder.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlayer.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/PictureLoadTest.h"

// One composition of one group of commands.
inline EsoSourceComposition EsoComposition(const std::string& name, std::vector<EsoSourceCommand> commands,
                                           float length = 2, INT width = 800, INT height = 600)
{
    EsoSourceComposition composition;
    composition.name = name;
    composition.length = length;
    composition.width = width;
    composition.height = height;
    composition.groups.push_back(std::move(commands));
    return composition;
}

inline EsoSetupSource EsoSetup(INT kind = 0, INT flags = 0, float frameRate = 30)
{
    EsoSetupSource setup;
    setup.kind = kind;
    setup.flags = flags;
    setup.frameRate = frameRate;
    return setup;
}

class EsoPlayerTest : public PictureLoadTest {
protected:
    void SetUp() override
    {
        PictureLoadTest::SetUp();
        ResetEsoCameraDefault();
        ResetEsoDrawTransforms();
        player = std::make_unique<CEsoPlayer>();
        player->Startup();
    }
    void TearDown() override
    {
        // The player goes before the base fixture is torn down, the reverse of the order in SetUp.
        player.reset();
        ResetEsoCameraDefault();
        PictureLoadTest::TearDown();
    }

    void StoreEso(const std::vector<EsoSourceComposition>& compositions, const std::string& name = "fx.eso") const
    {
        EsoSourceFile file;
        file.compositions = compositions;
        data.WriteFile("Info10/" + name, std::string());
        data.WriteBytes("Info10/" + name, BuildEso(file));
    }
    // Stores and opens the file, playing its first composition.
    void Play(const std::vector<EsoSourceComposition>& compositions)
    {
        StoreEso(compositions);
        // Needs at least one composition, since front() is taken. A failed assertion leaves only
        // Play, so the calling test runs on.
        ASSERT_EQ(player->Open("fx.eso", compositions.front().name.c_str()), 0);
    }
    // Steps frames 0 to `frame` of the time line.
    void StepThrough(int frame) const
    {
        // The bound is included: StepThrough(0) updates once and StepThrough(3) four times. A
        // second call does not rewind; it adds its own updates.
        for (int i = 0; i <= frame; ++i)
            player->Update();
    }
    void StorePictureArchive(const std::vector<ZpakContent>& contents) const
    {
        std::filesystem::create_directories(data.Host("EG"));
        BuildZpak(contents).main.Write(data.Host("EG/EsoGraph.zpak"));
    }
    CTest3DObject* Object(int id, int block = 0) const
    {
        // A negative index means the id has no object. The pointer otherwise points into the
        // shared pool and is not the caller's to delete.
        const int index = player->GetMappedObject(0, block, id);
        return index < 0 ? nullptr : &g_EsoShared.objects[index];
    }
    static int ObjectsInUse()
    {
        int count = 0;
        for (int i = 0; i < ESO_OBJECT_POOL_SIZE; ++i)
            count += g_EsoShared.objects[i].IsInUse() ? 1 : 0;
        return count;
    }

    std::unique_ptr<CEsoPlayer> player;
};
