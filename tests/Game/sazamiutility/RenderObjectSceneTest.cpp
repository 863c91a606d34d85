/*
 * Turns scene recipes into file bytes, reads them back with CRenderObjectScene and checks the
 * records, log texts and refusals that result. A SceneFileRecipe becomes bytes through
 * SceneFileBytes, SceneOnDisk puts these in a temporary file, and its handle and length go to the
 * scene. OpenChunks finds the chunks; ReadGeometry and ReadMapAndInfo either open a given file
 * themselves or, given INVALID_HANDLE_VALUE, use the one already open. The later tests feed in
 * damaged or cut data and expect a failed geometry read to leave the scene empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "Common/Utilitys/ArchiveContent.h"
#include "Game/sazamiutility/RenderObjectScene.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/D3D9TestDevice.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

namespace {

// A scene file on disk, open for reading from its first byte.
class SceneOnDisk {
public:
    // The file has to be written before CreateFileA runs, since OPEN_EXISTING fails for a missing
    // file. The length is kept apart from the handle because the reader takes both.
    explicit SceneOnDisk(const ChunkData& bytes) : m_length(static_cast<DWORD>(bytes.size()))
    {
        m_folder.WriteBytes("scene.wed", bytes);
        m_handle = CreateFileA(m_folder.Game("scene.wed").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    }
    // This body runs before m_folder is destroyed, so the file is closed by the time its folder
    // goes.
    ~SceneOnDisk() { CloseHandle(m_handle); }
    HANDLE Handle() const { return m_handle; }
    DWORD Length() const { return m_length; }

private:
    TempFolder m_folder;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    DWORD m_length;
};

// Sets the first of the six parameters and leaves the others 0, so a test can recognise a command
// by one value.
SceneCommand Command(DWORD number, float first)
{
    return SceneCommand{number, 1000, 0, 0, {first, 0, 0, 0, 0, 0}};
}

// Only the first colour value is set here; the test finds it again as Diffuse.r. The second
// texture name is left alone, so the reader has to report it as absent.
SceneMaterialDesc Material(const std::string& name, DWORD flags, const std::string& texture = "")
{
    SceneMaterialDesc material;
    material.name = name;
    material.flags = flags;
    material.colours[0] = 0.5f;
    material.texture1 = texture;
    return material;
}

// Materials, textures, elements and objects at the top level of a version-0x00010002 file.
SceneFileRecipe GeometryScene()
{
    // Format 0x002 is D3DFVF_XYZ, 12 bytes a vertex. The one subset draws a quad with six indices
    // over four vertices and carries a script for its first channel only.
    SceneMeshDesc box{"box", 0x002, PositionVertices(4), {{"stone", {0, 1, 2, 2, 3, 0}, {{Command(1, 0.25f)}}}}, {}};
    // Its subset names a material that is not in the list, which makes the reader fall back to the
    // default one.
    SceneMeshDesc odd{"odd", 0x002, PositionVertices(3), {{"none", {0, 1, 2}, {}}}, {}};
    SceneMeshDesc third{"third", 0x002, PositionVertices(3), {}, {}};
    // Motions sit in slots 0 and 2 with slot 1 empty, so a reader that closed the gap would be
    // noticed. The nine numbers are position, rotation and scale.
    SceneObjectDesc first{"box", 5, 1, {1, 2, 3, 0, 90, 0, 1, 1, 1}, {{Command(2, 1)}, {}, {Command(3, 2)}}};
    SceneObjectDesc stray{"nothing", 1, 1, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {}};
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    // The counts differ from the contents on purpose: one material name comes twice, four texture
    // entries stand under a count of 3, and three meshes stand under a count of 2.
    recipe.top = {MaterialsChunk(2, {Material("stone", 7, "b.png"), Material("stone", 9)}),
                TexturesChunk(3, {"b.png", "a.png", "b.png", "c.png"}),
                ElementsChunk(2, {MeshChunk(box), MeshChunk(odd), MeshChunk(third)}),
                ObjectsChunk(2, {first, stray})};
    return recipe;
}

TEST(RenderObjectSceneTest, ReadGeometryFillsMaterialsTexturesElementsAndObjects)
{
    SceneOnDisk file(SceneFileBytes(GeometryScene()));
    // Declared after the file and so destroyed before it, while the handle is still open.
    CRenderObjectScene scene;
    ASSERT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 1);

    // Two MTRL of one name: the first stays and counts once.
    ASSERT_EQ(scene.materials.count, 1u);
    // Both materials are called "stone"; flags 7 belong to the first and 9 to the second, so the
    // next check tells which one was kept.
    const SceneMaterial& stone = scene.materials.materials.at("stone");
    EXPECT_EQ(stone.flags, 7u);
    EXPECT_FLOAT_EQ(stone.material.Diffuse.r, 0.5f);
    // value_or turns a missing name into a failed comparison instead of an exception.
    EXPECT_EQ(stone.textureNames[0].value_or(""), "b.png");
    EXPECT_FALSE(stone.textureNames[1]);

    // Distinct names in file order take the ids.
    ASSERT_EQ(scene.textureNames.names.size(), 3u);
    EXPECT_EQ(scene.textureNames.names.at("b.png").id, 0u);
    EXPECT_EQ(scene.textureNames.names.at("a.png").id, 1u);
    // This is the fourth entry, yet it loads under a count of 3, so the repeated "b.png" does not
    // use up the count.
    EXPECT_EQ(scene.textureNames.names.at("c.png").id, 2u);

    // A count of 2 with three MESH loads two.
    ASSERT_EQ(scene.elements.size(), 2u);
    const CRenderElementEx& box = scene.elements[0];
    EXPECT_EQ(box.Name(), "box");
    EXPECT_EQ(box.Fvf(), 0x002u);
    ASSERT_EQ(box.Subsets().size(), 1u);
    // Compared by address: the subset points at the scene's own material record, so that record
    // must stay in place as long as the subset uses it.
    EXPECT_EQ(box.Subsets()[0].material, &stone);
    // Without a device a subset keeps no triangles.
    EXPECT_EQ(box.Subsets()[0].triangleCount, 0u);
    // One subset brings two channels. Both exist even if the file scripts only one of them, and
    // the other has an empty command list.
    ASSERT_EQ(box.Channels().size(), 2u);
    ASSERT_EQ(box.Channels()[0].commands.size(), 1u);
    EXPECT_FLOAT_EQ(box.Channels()[0].commands[0].parameters[0], 0.25f);
    EXPECT_TRUE(box.Channels()[1].commands.empty());
    EXPECT_EQ(scene.elements[1].Subsets()[0].material, &DefaultSubsetMaterial());

    ASSERT_EQ(scene.objects.size(), 2u);
    const CReanderSet& object = scene.objects[0];
    // Objects point into scene.elements, so the elements must not move once the objects are linked
    // to them.
    EXPECT_EQ(object.element, &box);
    EXPECT_EQ(object.priority, 5);
    // The file's values go to both the initial and the current placement; one field of each is
    // checked.
    EXPECT_FLOAT_EQ(object.initial.rotation.y, 90);
    EXPECT_FLOAT_EQ(object.current.position.z, 3);
    EXPECT_EQ(object.motions[0].commands.size(), 1u);
    EXPECT_TRUE(object.motions[1].commands.empty());
    EXPECT_EQ(object.motions[2].commands.size(), 1u);
    // A name matching no element shows nothing; the draw list runs by priority.
    EXPECT_EQ(scene.objects[1].element, nullptr);
    // An object without an element still gets its entry. The lower priority comes first, so the
    // second object, with 1, stands ahead of the first, with 5.
    ASSERT_EQ(scene.drawList.size(), 2u);
    EXPECT_EQ(scene.drawList[0].object, &scene.objects[1]);
}

TEST(RenderObjectSceneTest, WithADeviceTheVerticesAndIndicesGoIntoBuffers)
{
    D3D9TestDevice device;
    ASSERT_EQ(device.Result(), D3D_OK);
    SceneOnDisk file(SceneFileBytes(GeometryScene()));
    CRenderObjectScene scene;
    ASSERT_EQ(scene.ReadGeometry(device.Get(), file.Handle(), file.Length()), 1);
    const CRenderElementEx& box = scene.elements[0];
    EXPECT_EQ(box.VertexCount(), 4u);
    // Four vertices of 12 bytes make 48, and the vertex buffer below has the same size.
    EXPECT_EQ(box.Vertices().size(), 48u);
    ASSERT_NE(box.VertexBuffer(), nullptr);
    D3DVERTEXBUFFER_DESC vertices{};
    ASSERT_EQ(box.VertexBuffer()->GetDesc(&vertices), D3D_OK);
    EXPECT_EQ(vertices.Size, 48u);
    // System-memory resources need not be released before a device reset, unlike those in
    // D3DPOOL_DEFAULT.
    EXPECT_EQ(vertices.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(vertices.Usage, D3DUSAGE_DYNAMIC);
    const SRenderSubset& subset = box.Subsets()[0];
    EXPECT_EQ(subset.triangleCount, 2u);
    // The index list 0, 1, 2, 2, 3, 0 names vertices 0 and 2 twice; each is listed once here.
    EXPECT_EQ(subset.distinctVertices, (std::vector<WORD>{0, 1, 2, 3}));
    ASSERT_NE(subset.indexBuffer.Get(), nullptr);
    D3DINDEXBUFFER_DESC indices{};
    ASSERT_EQ(subset.indexBuffer.Get()->GetDesc(&indices), D3D_OK);
    // Six indices of 2 bytes each.
    EXPECT_EQ(indices.Size, 12u);
    EXPECT_EQ(indices.Format, D3DFMT_INDEX16);
}

TEST(RenderObjectSceneTest, SceneSubChunksStartAfterThePrefixUpToItsVersion)
{
    // Runs once without a version and once with each of two versions. A wrong start offset inside
    // SCEN would misread the first chunk header, and "inner" would not be found.
    for (const std::optional<DWORD> version : {std::optional<DWORD>{}, std::optional<DWORD>{0x00010001},
                                               std::optional<DWORD>{0x00010002}}) {
        SceneFileRecipe recipe;
        recipe.version = version;
        recipe.inScene = {MaterialsChunk(1, {Material("inner", 1)})};
        SceneOnDisk file(SceneFileBytes(recipe));
        CRenderObjectScene scene;
        ASSERT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 1) << version.value_or(0);
        // A file without a version chunk reports version 0.
        EXPECT_EQ(scene.Version(), version.value_or(0));
        EXPECT_EQ(scene.materials.materials.count("inner"), 1u) << version.value_or(0);
    }
}

TEST(RenderObjectSceneTest, TheTopLevelChunkWinsOverTheOneInsideScene)
{
    SceneFileRecipe recipe;
    recipe.top = {MaterialsChunk(1, {Material("top", 1)})};
    recipe.inScene = {MaterialsChunk(1, {Material("inner", 1)})};
    SceneOnDisk file(SceneFileBytes(recipe));
    CRenderObjectScene scene;
    ASSERT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 1);
    EXPECT_EQ(scene.materials.materials.count("top"), 1u);
    // The absence of "inner" shows that the two lists are not merged: once the top level has the
    // chunk, the one inside SCEN is left out.
    EXPECT_EQ(scene.materials.materials.count("inner"), 0u);
}

TEST(RenderObjectSceneTest, OpeningNeedsSceneAndAGivenFileMustNotReplaceAnOpenOne)
{
    // Holds a version and an empty digest chunk but no SCEN, which is enough to refuse the file.
    SceneOnDisk without(Concatenated({ChunkBytes("VERA", U32Bytes(0x00010002)), ChunkBytes("MD5 ", {})}));
    CRenderObjectScene scene;
    EXPECT_EQ(scene.OpenChunks(without.Handle(), without.Length()), 0);
    // A failed open must not keep the handle; otherwise the next call would take the scene for
    // open.
    EXPECT_EQ(scene.File(), INVALID_HANDLE_VALUE);
    // With no file open and none given there is nothing to read, so the result is 0.
    EXPECT_EQ(scene.ReadGeometry(nullptr, INVALID_HANDLE_VALUE, 0), 0);

    SceneOnDisk file(SceneFileBytes(GeometryScene()));
    ASSERT_EQ(scene.OpenChunks(file.Handle(), file.Length()), 1);
    // Refused although it is the same file: any given handle counts as a second open. The next
    // call succeeds, so the refusal leaves the open file usable.
    EXPECT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 0);
    EXPECT_EQ(scene.ReadGeometry(nullptr, INVALID_HANDLE_VALUE, 0), 1);
}

TEST(RenderObjectSceneTest, DigestsCoverThePayloadAndOnlyTheLowerCaseTextMatches)
{
    // An odd-sized TXTR (its last IMG without the pad byte): its digest covers the size bytes, not the pad byte.
    ChunkData image = ChunkBytes("IMG ", TextBytes("odd.png"));
    // Removes the inner pad byte, so the payload has 4 count bytes, an 8-byte header and 7 text
    // bytes, 19 in all. The outer chunk then gets its own pad byte: 8 + 19 + 1 = 28.
    image.pop_back();
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {ChunkBytes("TXTR", Concatenated({U32Bytes(1), image})), MaterialsChunk(1, {Material("m", 1)})};
    ASSERT_EQ(recipe.top[0].size() % 2, 0u);
    // The size field stands at offset 4, behind the tag. These two assertions check the fixture
    // itself: an even payload would have no pad byte to leave out of the digest.
    ASSERT_EQ(LoadLe32(recipe.top[0].data() + 4) % 2, 1u);
    std::string upper = PayloadDigest(recipe.top[1]);
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest made of digits alone would look the same in upper case, and the mismatch expected
    // below could not happen.
    ASSERT_NE(upper, PayloadDigest(recipe.top[1]));
    // Replaces the digests the writer would store: SURF gets the right one in the wrong case, ELEM
    // one that is too short.
    recipe.digests["SURF"] = upper;
    recipe.digests["ELEM"] = "short";
    SceneOnDisk file(SceneFileBytes(recipe));

    CRenderObjectScene scene;
    ASSERT_EQ(scene.OpenChunks(file.Handle(), file.Length()), 1);
    // Room for 32 characters and the terminating zero.
    char text[33];
    // Digests are asked for by number: 5 goes with TXTR here and 4 with SURF, as the checks below
    // pair them.
    ASSERT_EQ(scene.GetDigest(5, text, sizeof text), 1);
    EXPECT_EQ(std::string(text), PayloadDigest(recipe.top[0]));
    // A digest shorter than 32 characters is none; VERA and SCEN have none.
    EXPECT_EQ(scene.GetDigest(2, text, sizeof text), 0);
    EXPECT_EQ(scene.GetDigest(0, text, sizeof text), 0);
    EXPECT_EQ(scene.GetDigest(8, text, sizeof text), 0);

    CMMChankCheck list;
    ASSERT_EQ(scene.LoadChunk(list, ChankTag("TXTR")), 1);
    ASSERT_EQ(list.Entries().size(), 1u);
    // An entry's length is the payload plus the 8-byte header, 19 + 8 = 27, so the pad byte is not
    // counted here either.
    EXPECT_EQ(list.Entries()[0].length, LoadLe32(recipe.top[0].data() + 4) + 8);
    EXPECT_EQ(scene.CheckChunkDigest(5, list), 1);
    // The loaded TXTR is held against the digest for SURF, which shows that the number chooses the
    // text to compare.
    EXPECT_EQ(scene.CheckChunkDigest(4, list), 0);
    ASSERT_EQ(scene.LoadChunk(list, ChankTag("SURF")), 1);
    // The payload is intact and only the case of the stored text differs, so the comparison must
    // not ignore case.
    EXPECT_EQ(scene.CheckChunkDigest(4, list), 0);
    // The recipe has no INFO chunk, so loading one fails.
    EXPECT_EQ(scene.LoadChunk(list, ChankTag("INFO")), 0);
}

TEST(RenderObjectSceneTest, WithoutAnMd5ChunkNoDigestChecks)
{
    // A missing digest counts as a failed check, not a passed one, while loading the chunk itself
    // still works.
    SceneFileRecipe recipe;
    recipe.md5 = false;
    recipe.top = {TexturesChunk(1, {"a.png"})};
    SceneOnDisk file(SceneFileBytes(recipe));
    CRenderObjectScene scene;
    ASSERT_EQ(scene.OpenChunks(file.Handle(), file.Length()), 1);
    CMMChankCheck list;
    ASSERT_EQ(scene.LoadChunk(list, ChankTag("TXTR")), 1);
    EXPECT_EQ(scene.CheckChunkDigest(5, list), 0);
}

TEST(RenderObjectSceneTest, ReadMapAndInfoFillsPointsRoutesProjectionAndCameras)
{
    // Longer than the 244 bytes kept. 0x77 marks the last byte that fits and 0x88 the first one
    // that must be dropped.
    ChunkData stat(300, 0);
    StoreLe32(stat.data(), 42);
    stat[243] = 0x77;
    stat[244] = 0x88;
    SceneFileRecipe recipe;
    recipe.version = 0x00010001;
    // The marker at offset 28 shows below that the projection bytes keep their offsets.
    ChunkData proj(58, 0);
    StoreLe32(proj.data() + 28, 1);
    // In each node the fourth number asks for a count of lines, and the last argument is how many
    // the chunk really has.
    recipe.top = {MapChunk(true, {PointChunk("castle", stat, {1, 2, 3}), NodeChunk({9, 1, 2, 12}, 10),
                                NodeChunk({9, 2, 3, 2}, 10), NodeChunk({9, 3, 4, 12}, 3)}),
                ChunkBytes("INFO", Concatenated({ChunkBytes("PROJ", proj),
                                                 CameraChunk("intro", {Command(1, 0)}, {Command(2, 0), Command(3, 0)}),
                                                 CameraChunk("outro", {}, {})}))};
    SceneOnDisk file(SceneFileBytes(recipe));
    CRenderObjectScene scene;
    ASSERT_EQ(scene.ReadMapAndInfo(file.Handle(), file.Length()), 1);

    ASSERT_EQ(scene.points.size(), 1u);
    const ScenePoint& point = scene.points[0];
    EXPECT_EQ(point.name, "castle");
    EXPECT_EQ(LoadLe32(point.stat), 42u);
    // 300 STAT bytes fill the 244 of the block; the rest is dropped.
    EXPECT_EQ(point.stat[243], 0x77);
    // A copy running on past stat into this field would leave 0x88 here.
    EXPECT_EQ(point.param1[0], 0);
    EXPECT_FLOAT_EQ(point.position[2], 3);

    ASSERT_EQ(scene.nodes.size(), 3u);
    // Asking for 12 with 10 entries keeps 8; asking for 2 keeps 2; 3 entries for 12 keep 3.
    EXPECT_EQ(scene.nodes[0].stat[3], 8u);
    // The last of the eight kept lines is read: the values start at 0, so index 7 holds 7. It is
    // copied out because the line is stored as bytes.
    float x = 0;
    std::memcpy(&x, scene.nodes[0].lines[7].bytes, 4);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_EQ(scene.nodes[1].stat[3], 2u);
    EXPECT_EQ(scene.nodes[1].lines[2].bytes[0], 0);
    EXPECT_EQ(scene.nodes[2].stat[3], 3u);
    // Only the count in stat[3] is cut down; the other numbers stay as the file has them.
    EXPECT_EQ(scene.nodes[0].stat[1], 1u);

    EXPECT_TRUE(scene.infoRead);
    EXPECT_EQ(LoadLe32(scene.projection.bytes + 28), 1u);
    ASSERT_EQ(scene.cameras.size(), 2u);
    EXPECT_EQ(scene.cameras[0].name, "intro");
    EXPECT_FLOAT_EQ(scene.cameras[0].second[0], 4);
    // The two command lists have separate counts, one and two here, so swapped lists would fail.
    EXPECT_EQ(scene.cameras[0].firstCommands.size(), 1u);
    EXPECT_EQ(scene.cameras[0].secondCommands.size(), 2u);
}

TEST(RenderObjectSceneTest, AVersionWithoutThePrefixReadsTheMapFromItsFirstByte)
{
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {MapChunk(false, {PointChunk("a", U32Bytes(1), {0, 0, 0})})};
    SceneOnDisk file(SceneFileBytes(recipe));
    CRenderObjectScene scene;
    ASSERT_EQ(scene.ReadMapAndInfo(file.Handle(), file.Length()), 1);
    EXPECT_EQ(scene.points.size(), 1u);
    // INFO is optional: the read succeeds without it, and infoRead tells a caller that projection
    // and cameras were not filled.
    EXPECT_FALSE(scene.infoRead);
}

TEST(RenderObjectSceneTest, TheLoaderTextsReachTheSinkWithTheirValues)
{
    SceneOnDisk file(SceneFileBytes(GeometryScene()));
    CRenderObjectScene scene;
    // The sink copies each text, because the checks run after the read has ended.
    std::vector<std::pair<int, std::string>> texts;
    scene.SetLogSink([&](int level, LPCSTR text, int, int) {
        texts.emplace_back(level, text);
        return 1;
    });
    ASSERT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 1);
    // Looks for a text of the given level that ends with the tail, so whatever stands in front is
    // free. The size test comes first because the unsigned subtraction would wrap for a shorter
    // text.
    const auto has = [&](int level, const std::string& tail) {
        for (const auto& [l, text] : texts)
            if (l == level && text.size() >= tail.size() &&
                text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    };
    char address[32];
    // The message shows the address of the materials member, not of the scene. The cast keeps the
    // low 32 bits, which fit the eight digits.
    std::snprintf(address, sizeof address, "[0x%08X]",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&scene.materials)));
    EXPECT_TRUE(has(0, std::string("CRenderObjectScene::LoadMaterial - ") + address + " 実行開始"));
    // The 2 is the chunk's count, and the closing message repeats it, although the duplicate name
    // leaves only one material stored.
    EXPECT_TRUE(has(1, "- [ 0/ 2] stone - ( img1 = b.png ) / ( img2 = NULL )"));
    EXPECT_TRUE(has(2, "- マテリアルのロードを完了しました。 ロード対象 = 2"));
    EXPECT_TRUE(has(1, "- [ 1/ 3] a.png"));
    EXPECT_TRUE(has(1, "- [ 0/ 2] box - FVF = 0x00000002, VertexNum = 4, Subset = 1, "));
    // The log gives the file's index count even without a device, when the subset itself keeps no
    // triangles.
    EXPECT_TRUE(has(1, "- [ 0/ 1] - IndexNum = 6, stone"));
    EXPECT_TRUE(has(1, "- [ 0/ 2] box - Prio. 5, Pos (   1.00,    2.00,    3.00), Rot (   0.00,   90.00,    0.00), "
                       "scale (   1.00,    1.00,    1.00)"));
}

TEST(RenderObjectSceneTest, ACountOfZeroIsSkipped)
{
    SceneFileRecipe recipe;
    // Both chunks are present but announce no entries. That is no error: the read returns 1 and
    // the element loader logs that it skipped its work.
    recipe.top = {MaterialsChunk(0, {}), ElementsChunk(0, {})};
    SceneOnDisk file(SceneFileBytes(recipe));
    CRenderObjectScene scene;
    std::vector<std::string> texts;
    scene.SetLogSink([&](int, LPCSTR text, int, int) {
        texts.emplace_back(text);
        return 1;
    });
    ASSERT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 1);
    EXPECT_TRUE(scene.elements.empty());
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& text) {
                               return text.find("ロードするエレメントがありません。処理はスキップされました。") !=
                                      std::string::npos;
                           }),
              texts.end());
}

// Damaged meshes fail the whole read and leave nothing half-loaded.
TEST(RenderObjectSceneTest, DamagedMeshesFailTheRead)
{
    struct Case {
        const char* what;
        SceneMeshDesc mesh;
    };
    // 0x100 is D3DFVF_TEX1 without a position. 13 bytes are not a multiple of 12. Three vertices
    // allow indices 0 to 2, so 3 is one too many. The last two give a subset count of their own:
    // one far beyond what the chunk could hold, one that promises a subset that does not follow.
    const Case cases[] = {
        {"no position", {"m", 0x100, PositionVertices(3), {}, {}}},
        {"vertex bytes not whole", {"m", 0x002, ChunkData(13, 0), {}, {}}},
        {"index past the vertices", {"m", 0x002, PositionVertices(3), {{"", {0, 1, 3}, {}}}, {}}},
        {"more subsets than bytes", {"m", 0x002, PositionVertices(3), {}, 0x40000000u}},
        {"subsets without their chunks", {"m", 0x002, PositionVertices(3), {}, 1u}},
    };
    for (const Case& c : cases) {
        SceneFileRecipe recipe;
        // The material chunk is sound and the object names the damaged mesh, so there is something
        // before and after the failure that must not remain.
        recipe.top = {MaterialsChunk(1, {Material("stone", 1)}), ElementsChunk(1, {MeshChunk(c.mesh)}),
                    ObjectsChunk(1, {SceneObjectDesc{"m", 0, 1, {}, {}}})};
        SceneOnDisk file(SceneFileBytes(recipe));
        CRenderObjectScene scene;
        EXPECT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 0) << c.what;
        EXPECT_TRUE(scene.elements.empty()) << c.what;
        EXPECT_TRUE(scene.objects.empty()) << c.what;
        // The materials were readable on their own; they are dropped as well because the read
        // succeeds or fails as a whole.
        EXPECT_EQ(scene.materials.count, 0u) << c.what;
    }
}

TEST(RenderObjectSceneTest, LengthsPastTheirChunkAreRefused)
{
    // The text begins with its own length, which now claims 1000 bytes. The chunks around it have
    // correct sizes, so only a check against the end of MTRL can catch it.
    ChunkData name = LengthText("stone");
    StoreLe32(name.data(), 1000);
    ChunkData mtrl = ChunkBytes("MTRL", name);
    ChunkData surf = ChunkBytes("SURF", Concatenated({U32Bytes(1), mtrl}));
    // The count changed below lies at 8 bytes of chunk header, 4 of name length, 1 for "c" and 12
    // more, that is at offset 25. A longer name would move it.
    ChunkData camera = CameraChunk("c", {Command(1, 0)}, {});
    // The first command count asks for more records than the chunk holds.
    StoreLe32(camera.data() + 8 + 4 + 1 + 12, 100);
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {surf, ChunkBytes("INFO", camera)};
    SceneOnDisk file(SceneFileBytes(recipe));
    CRenderObjectScene scene;
    EXPECT_EQ(scene.ReadGeometry(nullptr, file.Handle(), file.Length()), 0);
    EXPECT_EQ(scene.ReadMapAndInfo(INVALID_HANDLE_VALUE, 0), 0);
    EXPECT_TRUE(scene.cameras.empty());
}

// A whole 0x00010001 scene with every kind of chunk, the map and info inside SCEN.
ChunkData WholeScene()
{
    // The geometry chunks stay at the top level; only the version and the contents of SCEN change.
    SceneFileRecipe recipe = GeometryScene();
    recipe.version = 0x00010001;
    // The map is written with its prefix, as this version expects; the 0x00010002 file in the test
    // above has none.
    recipe.inScene = {MapChunk(true, {PointChunk("p", U32Bytes(1), {1, 2, 3}), NodeChunk({0, 1, 2, 3}, 3)}),
                    ChunkBytes("INFO", Concatenated({ChunkBytes("PROJ", ChunkData(176, 1)),
                                                     CameraChunk("c", {Command(1, 0)}, {})}))};
    return SceneFileBytes(recipe);
}

// Inside an archive the content's length bounds the chunks, not the archive's end.
TEST(RenderObjectSceneTest, ASceneInsideAnArchiveIsBoundByItsContent)
{
    InitLog();
    const ChunkData whole = WholeScene();
    DataFolder data;
    // The whole file, one byte less, and half of it. Missing a single byte is already enough for a
    // refusal.
    for (const size_t cut : {whole.size(), whole.size() - 1, whole.size() / 2}) {
        BuildZpak({{"scene.wed", ChunkData(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), 0, 0, {}},
                   {"next.dta", ChunkData(4096, 0x11), 0, 0, {}}})
            .Write(data.Host("o3d.arc"));
        // The second entry, 4096 bytes of 0x11, gives the archive more data than the scene, so the
        // end of the archive cannot stand in for the end of the content.
        CPartialFile file;
        bool fromArchive = false;
        ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "scene.wed", &fromArchive, ARCHIVE_ACCESS_ARCHIVE), S_OK);
        ASSERT_TRUE(fromArchive);
        DWORD size = 0;
        // OpenChunks gets a bare handle and a size, so the content's start has to be set
        // beforehand.
        ASSERT_EQ(file.Seek64(0, FILE_BEGIN), S_OK);
        ASSERT_EQ(file.GetSize32(&size), S_OK);
        CRenderObjectScene scene;
        const bool complete = cut == whole.size();
        // The damage must show at opening, before any record is read.
        EXPECT_EQ(scene.OpenChunks(file.GetHandle(), size), complete ? 1 : 0) << cut;
        if (complete) {
            EXPECT_EQ(scene.ReadGeometry(nullptr, INVALID_HANDLE_VALUE, 0), 1);
            EXPECT_EQ(scene.ReadMapAndInfo(INVALID_HANDLE_VALUE, 0), 1);
            EXPECT_EQ(scene.elements.size(), 2u);
            EXPECT_EQ(scene.cameras.size(), 1u);
        }
    }
    EndLog();
}

// Truncated and flipped copies of a whole scene never crash, hang or leak.
TEST(RenderObjectSceneTest, DamagedFilesAreReadSafely)
{
    const ChunkData whole = WholeScene();
    // A damaged file may still be readable, so no return value is demanded. The one firm rule is
    // that a failed geometry read leaves no elements or objects; the map and info are then read
    // whatever happened before.
    const auto read = [](const ChunkData& bytes) {
        SceneOnDisk file(bytes);
        CRenderObjectScene scene;
        if (!scene.OpenChunks(file.Handle(), file.Length()))
            return;
        if (!scene.ReadGeometry(nullptr, INVALID_HANDLE_VALUE, 0)) {
            EXPECT_TRUE(scene.elements.empty());
            EXPECT_TRUE(scene.objects.empty());
        }
        scene.ReadMapAndInfo(INVALID_HANDLE_VALUE, 0);
    };
    // Starts with an empty file and cuts at every third byte, so cuts fall inside headers as well
    // as payloads.
    for (size_t cut = 0; cut < whole.size(); cut += 3)
        read(ChunkData(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(6301);
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the intact bytes, so damage does not add up.
        ChunkData damaged = whole;
        // Up to four bytes change; fewer if a position repeats or the new value equals the old.
        for (int flips = 0; flips < 4; ++flips)
            damaged[random() % damaged.size()] = static_cast<BYTE>(random());
        read(damaged);
    }
}

}  // namespace
