/*
 * Stores materials and texture names and joins the two. Adding or selecting leaves the entry in
 * the selected pointer, which is null after a select that finds nothing. Textures are set per name
 * and then copied into the materials, so BindMaterialTextures has to run after
 * SetTextureNameValue, and again when a texture changes.
 */
#include "Game/sazamiutility/SceneNameList.h"

#include <iterator>
#include <new>

#include "Platform/Text/MbString.h"

bool SceneNameLess::operator()(const std::string& a, const std::string& b) const
{
    // Strictly less, so equal names count as the same key; the comparison goes by multibyte
    // characters, not single bytes.
    return _mbscmp(reinterpret_cast<const unsigned char*>(a.c_str()), reinterpret_cast<const unsigned char*>(b.c_str())) <
           0;
}

namespace {

std::optional<std::string> OptionalText(LPCSTR text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

int SelectMaterial(SceneMaterialMap& map, LPCSTR name)
{
    // A null name counts as success and leaves the selection as it was.
    if (!name)
        return 1;
    // Cut to the same length as the keys AddMaterial stores, so a longer name still finds its
    // entry; names alike up to that length share one.
    const auto found = map.materials.find(std::string(name).substr(0, kSceneMaterialNameBytes));
    if (found == map.materials.end()) {
        map.selectedPosition = -1;
        map.selected = nullptr;
        return 0;
    }
    map.selectedPosition = static_cast<int>(std::distance(map.materials.begin(), found));
    map.selected = &found->second;
    return 1;
}

int AddMaterial(SceneMaterialMap& map, LPCSTR name, DWORD flags, const D3DMATERIAL9& material, LPCSTR textureName1,
                LPCSTR textureName2)
{
    if (!name)
        return 0;
    try {
        const std::string key = std::string(name).substr(0, kSceneMaterialNameBytes);
        // The first material of a name wins: a repeated name changes nothing stored and is only
        // selected.
        if (map.materials.find(key) == map.materials.end()) {
            SceneMaterial& added = map.materials[key];
            added.name = key;
            added.flags = flags;
            added.material = material;
            added.textureNames[0] = OptionalText(textureName1);
            added.textureNames[1] = OptionalText(textureName2);
            ++map.count;
        }
        return SelectMaterial(map, key.c_str());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void ClearMaterials(SceneMaterialMap& map)
{
    map = SceneMaterialMap{};
}

int SelectTextureName(SceneTextureNameList& list, LPCSTR name)
{
    if (!name)
        return 1;
    const auto found = list.names.find(name);
    list.selected = found == list.names.end() ? nullptr : &found->second;
    return list.selected ? 1 : 0;
}

int AddTextureName(SceneTextureNameList& list, LPCSTR name, LPCSTR aliasFileName)
{
    if (!name)
        return 0;
    try {
        auto [entry, added] = list.names.try_emplace(name);
        // A repeated name keeps its id; only a new one uses up a number.
        if (added)
            entry->second.id = list.nextId++;
        if (aliasFileName) {
            // The first other entry with the same file name becomes the alias. If "a" was added
            // with "x.bmp" and a new "b" follows with it, "b" points at "a" and stores no file
            // name itself.
            const SceneTextureName* aliased = nullptr;
            for (const auto& [otherName, other] : list.names) {
                if (&other != &entry->second && other.aliasFileName && *other.aliasFileName == aliasFileName) {
                    aliased = &other;
                    break;
                }
            }
            if (aliased)
                entry->second.alias = aliased;
            else
                entry->second.aliasFileName = aliasFileName;
        }
        list.selected = &entry->second;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int SelectTextureNameAt(SceneTextureNameList& list, DWORD index)
{
    // The index is a place in the map's own order, not the entry's id.
    if (index >= list.names.size()) {
        list.selected = nullptr;
        return 0;
    }
    list.selected = &std::next(list.names.begin(), index)->second;
    return 1;
}

int SetTextureNameValue(SceneTextureNameList& list, LPCSTR name, IDirect3DTexture9* texture)
{
    if (!name)
        return 0;
    const auto found = list.names.find(name);
    if (found == list.names.end())
        return 0;
    found->second.texture = texture;
    return 1;
}

void ClearTextureNames(SceneTextureNameList& list)
{
    list = SceneTextureNameList{};
}

void BindMaterialTextures(SceneMaterialMap& materials, SceneTextureNameList& names)
{
    for (auto& [name, material] : materials.materials) {
        for (int stage = 0; stage < 2; ++stage) {
            const std::optional<std::string>& textureName = material.textureNames[stage];
            // A stage without a name, or with one not in the list, keeps the texture it had. The
            // lookup also moves the list's selection.
            if (!textureName || !SelectTextureName(names, textureName->c_str()))
                continue;
            const SceneTextureName& entry = *names.selected;
            // An alias wins over the entry's own texture, so the texture has to be set on the
            // entry it points at.
            material.textures[stage] = entry.alias ? entry.alias->texture : entry.texture;
        }
    }
}
