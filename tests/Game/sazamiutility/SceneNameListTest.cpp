/*
 * Checks the name-keyed lists of scene textures and materials: adding, selecting, clearing, and
 * the order in which names are kept. Adding selects the entry, and a repeated name keeps the
 * existing one. BindMaterialTextures joins the two lists by giving each material the device
 * textures found under its texture names, following aliases. Names are compared as Shift-JIS
 * characters, which decides both iteration order and positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/sazamiutility/SceneNameList.h"

namespace {

// Walks the map itself, so the result shows the order of its comparison and not the order of
// adding.
std::vector<std::string> NamesInOrder(const SceneTextureNameList& list)
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : list.names)
        names.push_back(name);
    return names;
}

TEST(SceneNameListTest, TextureNamesTakeIdsInAddingOrderAndIterateByName)
{
    SceneTextureNameList list;
    for (const char* name : {"b.png", "a.png", "c.png", "a.png"})
        ASSERT_EQ(AddTextureName(list, name, nullptr), 1);
    // Four adds but three ids: the second "a.png" succeeds without using up a number.
    EXPECT_EQ(list.nextId, 3u);
    EXPECT_EQ(list.names.at("b.png").id, 0u);
    EXPECT_EQ(list.names.at("a.png").id, 1u);
    EXPECT_EQ(list.names.at("c.png").id, 2u);
    EXPECT_EQ(NamesInOrder(list), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    // The last add selects its entry; the index-th entry counts in name order.
    EXPECT_EQ(list.selected, &list.names.at("a.png"));
    ASSERT_EQ(SelectTextureNameAt(list, 2), 1);
    EXPECT_EQ(list.selected, &list.names.at("c.png"));
    // With three entries the valid positions are 0 to 2. Going past them returns 0 and also drops
    // the selection made before.
    EXPECT_EQ(SelectTextureNameAt(list, 3), 0);
    EXPECT_EQ(list.selected, nullptr);
    EXPECT_EQ(SelectTextureName(list, "d.png"), 0);
    // A null name is accepted with 1, unlike an unknown name, which returns 0.
    EXPECT_EQ(SelectTextureName(list, nullptr), 1);
    EXPECT_EQ(SetTextureNameValue(list, "d.png", nullptr), 0);
    ClearTextureNames(list);
    EXPECT_TRUE(list.names.empty());
    // Clearing also restarts the ids, so the next name added would get 0 again.
    EXPECT_EQ(list.nextId, 0u);
}

TEST(SceneNameListTest, AMaterialAddedTwiceKeepsTheFirst)
{
    SceneMaterialMap map;
    D3DMATERIAL9 first{};
    first.Power = 1.0f;
    D3DMATERIAL9 second{};
    second.Power = 2.0f;
    ASSERT_EQ(AddMaterial(map, "stone", 0x10000, first, "stone.png", nullptr), 1);
    // The second add reports success, yet its power, flags and missing texture name are ignored,
    // as the checks on "stone" show.
    ASSERT_EQ(AddMaterial(map, "stone", 0, second, nullptr, nullptr), 1);
    ASSERT_EQ(AddMaterial(map, "grass", 0, second, nullptr, nullptr), 1);
    EXPECT_EQ(map.count, 2u);
    const SceneMaterial& stone = map.materials.at("stone");
    EXPECT_EQ(stone.material.Power, 1.0f);
    EXPECT_EQ(stone.flags, 0x10000u);
    EXPECT_EQ(stone.textureNames[0], std::optional<std::string>("stone.png"));
    EXPECT_FALSE(stone.textureNames[1].has_value());
    // The selection is the material of the name, counted in name order.
    EXPECT_EQ(map.selected, &map.materials.at("grass"));
    // "grass" was added last but sorts before "stone", so its position is 0.
    EXPECT_EQ(map.selectedPosition, 0);
    ASSERT_EQ(SelectMaterial(map, "stone"), 1);
    EXPECT_EQ(map.selectedPosition, 1);
    EXPECT_EQ(SelectMaterial(map, "sand"), 0);
    // A failed selection leaves no old entry behind: the position becomes -1 and the pointer null.
    EXPECT_EQ(map.selectedPosition, -1);
    EXPECT_EQ(map.selected, nullptr);
    // A name longer than 255 bytes is cut to them.
    const std::string longName(300, 'x');
    ASSERT_EQ(AddMaterial(map, longName.c_str(), 0, first, nullptr, nullptr), 1);
    EXPECT_EQ(map.selected->name, std::string(255, 'x'));
    ClearMaterials(map);
    EXPECT_EQ(map.count, 0u);
    EXPECT_TRUE(map.materials.empty());
}

TEST(SceneNameListTest, MaterialsTakeTheDeviceTexturesOfTheirNamesOrOfTheAliases)
{
    // These addresses are mere markers, not real textures. The test works only while the lists
    // store and compare the pointers without calling through them.
    IDirect3DTexture9* const rock = reinterpret_cast<IDirect3DTexture9*>(0x1000);
    IDirect3DTexture9* const moss = reinterpret_cast<IDirect3DTexture9*>(0x2000);
    SceneTextureNameList names;
    AddTextureName(names, "rock.png", "shared.png");
    // The second entry's alias file name is the first's: it binds the first entry's texture.
    AddTextureName(names, "rock2.png", "shared.png");
    AddTextureName(names, "moss.png", nullptr);
    ASSERT_EQ(SetTextureNameValue(names, "rock.png", rock), 1);
    // "rock2.png" gets a texture of its own on purpose: if binding ignored the alias, "cliff"
    // would end up with moss instead of rock.
    ASSERT_EQ(SetTextureNameValue(names, "rock2.png", moss), 1);
    ASSERT_EQ(SetTextureNameValue(names, "moss.png", moss), 1);
    EXPECT_EQ(names.names.at("rock2.png").alias, &names.names.at("rock.png"));
    // Once the alias is resolved to an entry, its file name is no longer kept.
    EXPECT_FALSE(names.names.at("rock2.png").aliasFileName.has_value());

    SceneMaterialMap materials;
    AddMaterial(materials, "cliff", 0, D3DMATERIAL9{}, "rock2.png", "moss.png");
    AddMaterial(materials, "bare", 0, D3DMATERIAL9{}, "missing.png", nullptr);
    BindMaterialTextures(materials, names);
    EXPECT_EQ(materials.materials.at("cliff").textures[0], rock);
    EXPECT_EQ(materials.materials.at("cliff").textures[1], moss);
    // A texture name that is not in the list leaves the slot null.
    EXPECT_EQ(materials.materials.at("bare").textures[0], nullptr);
}

// Shift-JIS: a double-byte character weighs (lead << 8) | trail and sorts after every single
// byte, half-width katakana (0xA1..0xDF) included, which a byte-wise order puts after the lead bytes.
TEST(SceneNameListTest, DoubleByteNamesOrderAsTheCodePageComparesThem)
{
    SceneTextureNameList list;
    const std::string hiragana = "\x82\xA0.png";
    const std::string katakana = "\xB1.png";
    const std::string kanji = "\x88\x9F.png";
    for (const std::string& name : {hiragana, katakana, kanji, std::string("z.png")})
        AddTextureName(list, name.c_str(), nullptr);
    // The first characters weigh 0x7A, 0xB1, 0x82A0 and 0x889F, which gives this order. Comparing
    // byte by byte would put 0xB1 last, after the lead bytes 0x82 and 0x88.
    EXPECT_EQ(NamesInOrder(list), (std::vector<std::string>{"z.png", katakana, hiragana, kanji}));
}

}  // namespace
