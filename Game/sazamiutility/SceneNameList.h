#pragma once
// The two name maps of a scene: its materials, and its texture file names with
// their ids, aliases and device textures. Each keeps the entry its last operation
// found or made selected. Names order as the code page's multi-byte compare orders them.

#include <map>
#include <optional>
#include <string>

#include "Platform/D3D9/D3D9.h"

struct SceneNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// A material of a scene file (the name holds up to 255 bytes).
struct SceneMaterial {
    std::string name;
    DWORD flags = 0;
    D3DMATERIAL9 material{};
    std::optional<std::string> textureNames[2];
    // Resolved from the texture name list; not owned.
    IDirect3DTexture9* textures[2] = {};
};

struct SceneMaterialMap {
    DWORD count = 0;
    std::map<std::string, SceneMaterial, SceneNameLess> materials;
    // In name order, -1 with no selection.
    int selectedPosition = -1;
    SceneMaterial* selected = nullptr;
};

struct SceneTextureName {
    DWORD id = 0;
    std::optional<std::string> aliasFileName;
    IDirect3DTexture9* texture = nullptr;
    const SceneTextureName* alias = nullptr;
};

struct SceneTextureNameList {
    std::map<std::string, SceneTextureName, SceneNameLess> names;
    SceneTextureName* selected = nullptr;
    DWORD nextId = 0;
};

constexpr size_t kSceneMaterialNameBytes = 255;

// 1 when found (selected), 0 when not (no selection); a null name answers 1 and keeps the selection.
int SelectMaterial(SceneMaterialMap& map, LPCSTR name);
// A material of a new name joins the map; either way the material of the name is selected. 1, or 0 when
// memory runs out.
int AddMaterial(SceneMaterialMap& map, LPCSTR name, DWORD flags, const D3DMATERIAL9& material, LPCSTR textureName1,
                LPCSTR textureName2);
void ClearMaterials(SceneMaterialMap& map);

int SelectTextureName(SceneTextureNameList& list, LPCSTR name);
// A new name takes the next id. With an alias file name the entry's alias becomes the entry whose
// alias file name equals it, or, when none has it, the entry keeps the alias file name.
int AddTextureName(SceneTextureNameList& list, LPCSTR name, LPCSTR aliasFileName);
// The index-th entry in name order; 0 with no selection for an index past the entries.
int SelectTextureNameAt(SceneTextureNameList& list, DWORD index);
int SetTextureNameValue(SceneTextureNameList& list, LPCSTR name, IDirect3DTexture9* texture);
void ClearTextureNames(SceneTextureNameList& list);
// Gives every material the device textures its texture names select (an entry's alias's when it has one).
void BindMaterialTextures(SceneMaterialMap& materials, SceneTextureNameList& names);
