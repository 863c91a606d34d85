/*
 * Builds small scene files from chunk recipes, writes them loose or inside an archive, and checks
 * what CRenderScene makes of them. A scene is opened first. LoadGeometry, ReadTextureInfo,
 * LoadMapPoints and LoadSceneInfo then take their own chunks and compare stored digests, while
 * ReadScene reads the scene without that comparison. Results land in the shared data behind
 * Data(), where a failing loader empties its part. Most tests start from WholeRecipe() and change
 * one thing, so its chunk order matters to them.
 */
#include "Game/sazamiutility/RenderScene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "Common/Initial.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Window/MessageBox.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/PictureLoadTest.h"

namespace {

// Gives each test its own data folder, a running log and a message box that answers itself. Loose
// scenes and archives are written below that folder, and the tests open them by relative name.
class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        // Failing opens may raise a message box; answering IDOK at once keeps the run from waiting
        // for a user.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    }
    void TearDown() override
    {
        // Forget the fatal errors the failing opens recorded.
        ShowExitError(nullptr);
        // Removed only after ShowExitError, so a box raised by that call would still be answered.
        SetMessageBoxHook(nullptr);
        EndLog();
    }
    void WriteLoose(const std::string& folder, const std::string& name, const ChunkData& bytes) const
    {
        // Passing "." writes to the data folder itself. A folder that already exists is no error
        // here, so tests may write the same name again in a loop.
        std::filesystem::create_directories(data.Path() / folder);
        data.WriteBytes(folder + "/" + name, bytes);
    }
    void WriteArchive(const std::string& name, const ChunkData& bytes) const
    {
        // The second content puts other bytes right behind the scene, so a read that passes the
        // scene's end would meet 0x11 bytes instead of the end of the archive.
        BuildZpak({{name, bytes, 0, 0, {}}, {"next.dta", ChunkData(512, 0x11), 0, 0, {}}})
            .Write(data.Host("o3d.arc"));
    }

    DataFolder data;
};

SceneMaterialDesc Material(const std::string& name)
{
    // The texture is the same "a.png" that WholeRecipe() lists in its texture chunk.
    SceneMaterialDesc material;
    material.name = name;
    material.texture1 = "a.png";
    return material;
}

ChunkData Projection(float fogA, float fogB)
{
    // Bytes not set below stay zero. The three floats at offsets 0, 4 and 8 are the field of view
    // in degrees, the near plane and the far plane; offset 28 switches the fog on, 32 holds its
    // colour, and 36 and 40 its two distances.
    ChunkData proj(176, 0);
    const float values[] = {60, 10, 900};
    for (int i = 0; i < 3; ++i)
        std::memcpy(proj.data() + 4 * i, &values[i], 4);
    StoreLe32(proj.data() + 28, 1);
    StoreLe32(proj.data() + 32, 0xFF102030);
    // The distances are stored in the order given, not sorted, so a caller can put the farther one
    // first and leave the ordering to the loader.
    std::memcpy(proj.data() + 36, &fogA, 4);
    std::memcpy(proj.data() + 40, &fogB, 4);
    return proj;
}

// Every guarded chunk at the top level of a 0x00010002 file.
SceneFileRecipe WholeRecipe()
{
    // Three vertices and one triangle in the material "stone", which the material chunk defines
    // under the same name.
    SceneMeshDesc box{"box", 0x002, PositionVertices(3), {{"stone", {0, 1, 2}, {}}}, {}};
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    // Tests reach into this list by position: index 2 is the elements, index 4 the map, and INFO
    // must stay last because one test removes it with pop_back. The object "none" names no mesh in
    // the file, which gives the tests an object without an element.
    recipe.top = {MaterialsChunk(1, {Material("stone")}),
                  TexturesChunk(1, {"a.png"}),
                  ElementsChunk(1, {MeshChunk(box)}),
                  ObjectsChunk(2, {SceneObjectDesc{"box", 2, 1, {}, {}}, SceneObjectDesc{"none", 1, 1, {}, {}}}),
                  MapChunk(false, {PointChunk("p", U32Bytes(7), {1, 2, 3}), NodeChunk({0, 1, 2, 1}, 1)}),
                  ChunkBytes("INFO", Concatenated({ChunkBytes("PROJ", Projection(2500, 500)),
                                                   CameraChunk("c", {}, {})}))};
    return recipe;
}

TEST_F(RenderSceneTest, TheVerifiedLoadersFillTheSceneFromAnArchiveContent)
{
    WriteArchive("a.wed", SceneFileBytes(WholeRecipe()));
    CRenderScene scene;
    ASSERT_EQ(scene.OpenFile("o3d.arc", "a.wed"), S_OK);
    EXPECT_EQ(scene.ArchivePath().value_or(""), "o3d.arc");
    EXPECT_EQ(scene.ContentName().value_or(""), "a.wed");
    // Success is 1 here, whereas the other three loaders answer S_OK.
    EXPECT_EQ(scene.LoadGeometry(), 1);
    EXPECT_EQ(scene.ReadTextureInfo(), S_OK);
    EXPECT_EQ(scene.LoadMapPoints(), S_OK);
    EXPECT_EQ(scene.LoadSceneInfo(), S_OK);

    // A reference, not a copy: the check after CloseFile() looks at the scene's own data through
    // it.
    CRenderObjectScene& loaded = scene.Data();
    EXPECT_EQ(loaded.materials.count, 1u);
    EXPECT_EQ(loaded.textureNames.names.size(), 1u);
    ASSERT_EQ(loaded.elements.size(), 1u);
    ASSERT_EQ(loaded.objects.size(), 2u);
    // The object "none" is kept although no element has its name; only its element pointer stays
    // null.
    EXPECT_EQ(loaded.objects[1].element, nullptr);
    ASSERT_EQ(loaded.points.size(), 1u);
    EXPECT_EQ(LoadLe32(loaded.points[0].stat), 7u);
    EXPECT_EQ(loaded.nodes.size(), 1u);
    EXPECT_EQ(loaded.cameras.size(), 1u);

    // The projection and the fog of INFO; the nearer fog distance starts the fog.
    EXPECT_NEAR(scene.Camera().fieldOfView, 60 * 0.017453289f, 1e-6);
    EXPECT_FLOAT_EQ(scene.Camera().nearPlane, 10);
    // The range is far minus near: 900 - 10 = 890.
    EXPECT_FLOAT_EQ(scene.Camera().depthRange, 890);
    EXPECT_EQ(scene.FogOn(), 1u);
    EXPECT_EQ(scene.Fog().colour, 0xFF102030u);
    // WholeRecipe() stores 2500 before 500, so start 500 and end 2500 show that the loader orders
    // the pair.
    EXPECT_FLOAT_EQ(scene.Fog().start, 500);
    EXPECT_FLOAT_EQ(scene.Fog().end, 2500);
    EXPECT_EQ(scene.Fog().mode, D3DFOG_LINEAR);

    // Closing keeps what was loaded; the loaders then have no file.
    scene.CloseFile();
    EXPECT_EQ(loaded.elements.size(), 1u);
    EXPECT_EQ(scene.LoadGeometry(), E_FAIL);
    EXPECT_EQ(scene.ReadScene(), E_FAIL);
    EXPECT_EQ(scene.LastError(), E_FAIL);
}

TEST_F(RenderSceneTest, WithoutInfoTheProjectionAndFogKeepTheirDefaults)
{
    SceneFileRecipe recipe = WholeRecipe();
    // INFO is the last chunk of the recipe; without it LoadSceneInfo still succeeds and changes
    // neither camera nor fog.
    recipe.top.pop_back();
    WriteLoose(".", "a.wed", SceneFileBytes(recipe));
    CRenderScene scene;
    ASSERT_EQ(scene.OpenFile(nullptr, "a.wed"), S_OK);
    // With no archive given, the content is a plain file and no archive path is kept.
    EXPECT_FALSE(scene.ArchivePath());
    EXPECT_EQ(scene.LoadSceneInfo(), S_OK);
    EXPECT_FLOAT_EQ(scene.Camera().fieldOfView, 0.75974166f);
    EXPECT_FLOAT_EQ(scene.Camera().nearPlane, 50);
    EXPECT_FLOAT_EQ(scene.Camera().farPlane, 6000);
    EXPECT_FLOAT_EQ(scene.Camera().aspect, 4.0f / 3.0f);
    EXPECT_EQ(scene.FogOn(), 0u);
    EXPECT_FLOAT_EQ(scene.Fog().start, 1000);
}

TEST_F(RenderSceneTest, TheLooseFileBesideTheArchiveWins)
{
    SceneFileRecipe loose = WholeRecipe();
    // The texture name differs from the archive's "a.png", so the name that gets loaded tells
    // which of the two files was read.
    loose.top = {TexturesChunk(1, {"loose.png"})};
    WriteLoose("o3d", "a.wed", SceneFileBytes(loose));
    WriteArchive("a.wed", SceneFileBytes(WholeRecipe()));
    CRenderScene scene;
    ASSERT_EQ(scene.OpenFile("o3d.arc", "a.wed"), S_OK);
    EXPECT_FALSE(scene.ArchivePath());
    // The folder is the archive name without its extension: "o3d.arc" and "a.wed" give
    // "o3d\a.wed".
    EXPECT_EQ(scene.ContentName().value_or(""), "o3d\\a.wed");
    ASSERT_EQ(scene.ReadTextureInfo(), S_OK);
    EXPECT_EQ(scene.Data().textureNames.names.count("loose.png"), 1u);
}

TEST_F(RenderSceneTest, FailedOpensLeaveTheirTextAndNoFile)
{
    SceneFileRecipe withoutDigests = WholeRecipe();
    // The scene is otherwise whole, so the missing digests are the only reason for its refusal.
    withoutDigests.md5 = false;
    WriteLoose(".", "plain.wed", SceneFileBytes(withoutDigests));
    WriteLoose(".", "noscene.wed", ChunkBytes("VERA", U32Bytes(1)));
    WriteArchive("a.wed", SceneFileBytes(WholeRecipe()));
    const std::string prefix = "File : Game/sazamiutility/CRenderScene (";
    struct Case {
        const char* archive;
        const char* content;
        HRESULT result;
        std::string text;
    };
    // A missing loose file and a missing archive content give different codes: E_FILE_NOT_FOUND
    // for the first, E_DAMAGED_DATA for the second.
    const Case cases[] = {
        {nullptr, "plain.wed", E_FAIL, "- CRenderScene::OpenFile() : シーンファイルに MD5 が保存されていません。"},
        {nullptr, "noscene.wed", E_FAIL, "- CRenderScene::OpenFile() : シーンファイルのオープンに失敗しました。"},
        {nullptr, "missing.wed", E_FILE_NOT_FOUND,
         "- CRenderScene::OpenFile() : シーンファイルの CreateFile に失敗しました。[missing.wed]"},
        {"o3d.arc", "missing.wed", E_DAMAGED_DATA,
         "- CRenderScene::OpenFile() : アーカイブファイル [o3d.arc] が見つからなかったか、コンテンツ [missing.wed] "
         "が見つからなかった。"},
        // A name that climbs out of the data folder is never opened.
        {nullptr, "..\\a.wed", E_INVALID_DATA, "シーンファイルの CreateFile に失敗しました。[..\\a.wed]"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no error or text is carried over from the one before.
        CRenderScene scene;
        EXPECT_EQ(scene.OpenFile(c.archive, c.content), c.result) << c.content;
        EXPECT_FALSE(scene.IsOpen()) << c.content;
        EXPECT_EQ(scene.LastError(), c.result) << c.content;
        const std::string message = scene.LastMessage();
        // rfind with position 0 can match only at the very start, which makes this a starts-with
        // check.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
        // Checked last, because a failing read may replace the error and text that the open left
        // behind.
        EXPECT_EQ(scene.ReadScene(), E_FAIL) << c.content;
    }
    // The file and content failures are the run's fatal error.
    EXPECT_EQ(SetExitErrorHr(SRC_LOC, E_FAIL), static_cast<int>(EXIT_ERROR_INSTALL_DAMAGED));
}

TEST_F(RenderSceneTest, AWrongDigestFailsItsLoaderAndLeavesNothingHalfLoaded)
{
    struct Case {
        const char* tag;
        HRESULT (CRenderScene::*load)();
        bool upperCase;
    };
    // SURF, ELEM and OBJ all belong to LoadGeometry, so each of them gets its own row. The tags
    // are four bytes long, hence the trailing space in "OBJ " and "MAP ".
    const Case cases[] = {
        {"SURF", &CRenderScene::LoadGeometry, true}, {"ELEM", &CRenderScene::LoadGeometry, false},
        {"OBJ ", &CRenderScene::LoadGeometry, false}, {"TXTR", &CRenderScene::ReadTextureInfo, true},
        {"MAP ", &CRenderScene::LoadMapPoints, false}, {"INFO", &CRenderScene::LoadSceneInfo, true},
    };
    for (const Case& c : cases) {
        SceneFileRecipe recipe = WholeRecipe();
        for (const ChunkData& chunk : recipe.top) {
            // A chunk begins with its four-byte tag; other chunks keep their correct digests.
            if (std::string(chunk.begin(), chunk.begin() + 4) != c.tag)
                continue;
            // Upper-case rows change nothing but the case of the hex letters, for example "3f" to
            // "3F", so their failure shows that digests compare case-sensitively. They need a
            // digest with at least one letter. The other rows replace every character with '0'.
            std::string digest = PayloadDigest(chunk);
            for (char& letter : digest)
                letter = c.upperCase ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : '0';
            recipe.digests[c.tag] = digest;
        }
        WriteLoose(".", "a.wed", SceneFileBytes(recipe));
        CRenderScene scene;
        ASSERT_EQ(scene.OpenFile(nullptr, "a.wed"), S_OK);
        // Read unchecked first: the failing loader drops what it had.
        ASSERT_EQ(scene.ReadScene(), S_OK) << c.tag;
        EXPECT_EQ((scene.*c.load)(), E_FAIL) << c.tag;
        const CRenderObjectScene& loaded = scene.Data();
        // One wrong digest among the three geometry chunks must empty materials, elements and
        // objects together, not just the part it belongs to.
        if (c.load == &CRenderScene::LoadGeometry) {
            EXPECT_TRUE(loaded.elements.empty()) << c.tag;
            EXPECT_TRUE(loaded.objects.empty()) << c.tag;
            EXPECT_EQ(loaded.materials.count, 0u) << c.tag;
        }
        if (c.load == &CRenderScene::LoadMapPoints) {
            EXPECT_TRUE(loaded.points.empty());
        }
        if (c.load == &CRenderScene::LoadSceneInfo) {
            EXPECT_TRUE(loaded.cameras.empty());
        }
        if (c.load == &CRenderScene::ReadTextureInfo) {
            EXPECT_TRUE(loaded.textureNames.names.empty());
        }
    }
}

TEST_F(RenderSceneTest, DamagedPayloadsWithTheirDigestsFailWithDamagedData)
{
    // No digest is overridden in this test, so the failures come from the contents: E_DAMAGED_DATA
    // where a digest mismatch would give E_FAIL.
    SceneFileRecipe recipe = WholeRecipe();
    // A mesh whose index reaches past its vertices, and points whose sub-chunk runs past them.
    recipe.top[2] = ElementsChunk(1, {MeshChunk(SceneMeshDesc{"box", 0x002, PositionVertices(3), {{"", {0, 1, 3}, {}}}, {}})});
    ChunkData map = MapChunk(false, {PointChunk("p", U32Bytes(7), {1, 2, 3})});
    // Offset 12 is the length of the inner chunk: 8 bytes of outer tag and length, then 4 bytes of
    // inner tag. The value 0x1000 is far more than the payload holds.
    StoreLe32(map.data() + 12, 0x1000);
    recipe.top[4] = map;
    WriteLoose(".", "a.wed", SceneFileBytes(recipe));
    CRenderScene scene;
    ASSERT_EQ(scene.OpenFile(nullptr, "a.wed"), S_OK);
    EXPECT_EQ(scene.LoadGeometry(), E_DAMAGED_DATA);
    EXPECT_TRUE(scene.Data().elements.empty());
    EXPECT_EQ(scene.LoadMapPoints(), E_DAMAGED_DATA);
    EXPECT_EQ(scene.ReadScene(), E_DAMAGED_DATA);
    // LastMessage() belongs to the latest failure, so this has to follow ReadScene directly.
    EXPECT_NE(std::string(scene.LastMessage()).find("シーンファイルのオブジェクトのロードに失敗しました。"),
              std::string::npos);
}

TEST_F(RenderSceneTest, TheMapOfAPrefixedVersionIsReadWholeOnlyByTheVerifiedLoader)
{
    // The two readers give mirrored results. With the prefix, LoadMapPoints fails and ReadScene
    // finds the point; without it, LoadMapPoints finds the point and ReadScene fails.
    for (const bool prefix : {true, false}) {
        SceneFileRecipe recipe;
        recipe.version = 0x00010001;
        recipe.top = {MapChunk(prefix, {PointChunk("p", U32Bytes(7), {1, 2, 3})})};
        WriteLoose(".", "a.wed", SceneFileBytes(recipe));
        CRenderScene scene;
        ASSERT_EQ(scene.OpenFile(nullptr, "a.wed"), S_OK);
        // The 32 leading bytes are no chunk: the whole payload fails, what follows them is the point.
        EXPECT_EQ(scene.LoadMapPoints(), prefix ? E_DAMAGED_DATA : S_OK) << prefix;
        EXPECT_EQ(scene.Data().points.size(), prefix ? 0u : 1u) << prefix;
        EXPECT_EQ(scene.ReadScene(), prefix ? S_OK : E_DAMAGED_DATA) << prefix;
        // Without the prefix the point loaded just before is gone again: a failing ReadScene does
        // not keep earlier points.
        EXPECT_EQ(scene.Data().points.size(), prefix ? 1u : 0u) << prefix;
    }
}

TEST_F(RenderSceneTest, ThePictureSetBesideASceneHoldsItsTextures)
{
    const TestPng first = MakeTestPng(6, 8, 4, 2, 41);
    const TestPng second = MakeTestPng(6, 8, 3, 5, 42);
    // The extension is dropped and "0000.4ag" appended, with the folder kept.
    EXPECT_EQ(ScenePictureSetName("o3d\\a.wed"), "o3d\\a0000.4ag");
    std::filesystem::create_directories(data.Path() / "o3d");
    data.WriteBytes("o3d/a0000.4ag", ScenePictureSet("o3d\\a.wed", {PngPicture(first), PngPicture(second)}).bytes);
    CPartialFile file;
    ASSERT_EQ(OpenWholeFile((data.Game("o3d") + "\\a0000.4ag").c_str(), &file), S_OK);
    SIZE size{};
    // Pictures count from 0, so 1 asks for the second. Its 3 by 5 differs from the first one's 4
    // by 2 on both sides, so a wrong index would show.
    ASSERT_EQ(Get4agPictureSize(file.GetHandle(), "o3d\\a0000.4ag", 1, &size), S_OK);
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 5);
}

// Damaged copies of a whole scene inside an archive, from a fixed seed: every load refuses what it cannot take.
TEST_F(RenderSceneTest, DamagedScenesInsideAnArchiveAreRefusedSafely)
{
    SceneFileRecipe recipe = WholeRecipe();
    recipe.version = 0x00010001;
    // A prefixed map in a 0x00010001 file is a layout ReadScene accepts, so undamaged copies would
    // pass it.
    recipe.top[4] = MapChunk(true, {PointChunk("p", U32Bytes(7), {1, 2, 3})});
    const ChunkData whole = SceneFileBytes(recipe);
    // mt19937 yields the same sequence everywhere, and taking its raw numbers avoids
    // distributions, whose results differ between libraries. A failing round can therefore be
    // repeated.
    std::mt19937 random(6302);
    for (int round = 0; round < 120; ++round) {
        ChunkData damaged = whole;
        if (round % 4 == 0) {
            // Rounds 0, 4, 8 and so on are cut short, 30 of the 120. The new length runs from 0 to
            // one byte less than the whole, so an empty content can occur.
            damaged.resize(random() % whole.size());
        } else {
            // Positions may repeat and a new byte may equal the old one, so fewer than three bytes
            // can really change.
            for (int flips = 0; flips < 3; ++flips)
                damaged[random() % damaged.size()] = static_cast<BYTE>(random());
        }
        WriteArchive("a.wed", damaged);
        CRenderScene scene;
        // A refused open is a valid outcome; there is nothing left to load in that round.
        if (FAILED(scene.OpenFile("o3d.arc", "a.wed")))
            continue;
        const HRESULT read = scene.ReadScene();
        // Damage may fall where ReadScene does not notice it, so S_OK is allowed. E_FAIL is not:
        // that is its answer when no file is open.
        EXPECT_TRUE(read == S_OK || read == E_DAMAGED_DATA) << round;
        const HRESULT geometry = scene.LoadGeometry();
        if (FAILED(geometry)) {
            // E_FAIL stands for a digest that does not match, E_DAMAGED_DATA for contents that
            // cannot be taken.
            EXPECT_TRUE(geometry == E_FAIL || geometry == E_DAMAGED_DATA) << round;
            // ReadScene may have filled these just before, so they are empty only if the failing
            // loader cleared them.
            EXPECT_TRUE(scene.Data().elements.empty()) << round;
            EXPECT_TRUE(scene.Data().objects.empty()) << round;
            EXPECT_EQ(scene.Data().materials.count, 0u) << round;
        }
        for (HRESULT (CRenderScene::*load)() :
             {&CRenderScene::ReadTextureInfo, &CRenderScene::LoadMapPoints, &CRenderScene::LoadSceneInfo}) {
            const HRESULT hr = (scene.*load)();
            EXPECT_TRUE(hr == S_OK || hr == E_FAIL || hr == E_DAMAGED_DATA) << round;
        }
    }
}

}  // namespace
