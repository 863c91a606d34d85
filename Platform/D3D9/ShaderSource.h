#pragma once
// The fixed pipeline of Direct3D 9 as GLSL: the key of the states a draw's
// shaders depend on, and the vertex and fragment shaders made from it.

#include <array>
#include <cstddef>
#include <string>

#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/VertexLayout.h"

struct StageKey {
    BYTE colorOp, colorArg0, colorArg1, colorArg2;
    BYTE alphaOp, alphaArg0, alphaArg1, alphaArg2;
    BYTE resultArg;
    // The coordinate set the stage samples with.
    BYTE texCoord;

    bool operator==(const StageKey&) const = default;
};

struct PipelineKey {
    std::array<StageKey, kBlendStages> stages{};
    BYTE stageCount = 0;
    // D3DCMP_ of the alpha test, 0 when the test is off.
    BYTE alphaFunc = 0;
    bool pretransformed = false;
    bool flat = false;
    bool specularAdd = false;
    // D3DFOG_ of the fog per vertex or per pixel (table fog), 0 when off; range
    // fog measures the distance from the eye instead of the depth.
    BYTE vertexFog = 0;
    BYTE tableFog = 0;
    bool rangeFog = false;
    // Lighting without lights: where the diffuse, ambient and emissive colours come
    // from (D3DMCS_, resolved against the vertex's colours).
    bool lighting = false;
    BYTE diffuseSource = 0;
    BYTE ambientSource = 0;
    BYTE emissiveSource = 0;

    bool operator==(const PipelineKey&) const = default;
};

struct PipelineKeyHash {
    size_t operator()(const PipelineKey& key) const;
};

PipelineKey MakePipelineKey(const DeviceState& state, const VertexLayout& layout);

// Attribute locations shared by every program; coordinate set i is at kTexCoord0 + i.
enum VertexAttribute : unsigned { kPosition = 0, kDiffuse, kSpecular, kTexCoord0 };

std::string VertexShaderSource(const PipelineKey& key);
std::string FragmentShaderSource(const PipelineKey& key);
