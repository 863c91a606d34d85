#pragma once
// Everything the device does in OpenGL: the draw with Direct3D 9's fixed
// pipeline, clears, fills, stretch copies and the copy to the window. Runs on the
// device's thread with its context current.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/GlApi.h"
#include "Platform/D3D9/Image.h"
#include "Platform/D3D9/ShaderSource.h"

// What a draw or clear writes to: a colour image and the depth buffer, if any.
struct RenderTarget {
    Image* color = nullptr;
    GLuint depth = 0;
    UINT depthWidth = 0;
    UINT depthHeight = 0;
};

class BufferBytes;

// Vertices from client memory, and optional indices into them.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT vertexCount;
    const BYTE* vertices;
    UINT stride;
    const void* indices = nullptr;
    D3DFORMAT indexFormat = D3DFMT_INDEX16;
    UINT minIndex = 0;
    UINT maxIndex = 0;
    // The buffers the vertices and the indices lie in, when they do.
    const BufferBytes* vertexBytes = nullptr;
    const BufferBytes* indexBytes = nullptr;
};

// What a draw samples on each blending stage, made current with every queued write.
struct StageTextures {
    std::array<GLuint, kBlendStages> names{};
    // The content serial of each (0 for the opaque white of a stage without a texture).
    std::array<uint64_t, kBlendStages> serials{};
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Whether the current context can run the device (OpenGL 3.0 with GLSL 1.30).
    static bool ContextIsUsable();

    void BindForUpload(GLuint texture);
    void BindReadTarget(GLuint texture, UINT level);
    // A texture about to be deleted leaves the framebuffers and the units that hold it.
    void ForgetTexture(GLuint texture);
    void ForgetRenderbuffer(GLuint renderbuffer);

    // The textures of the state's stages, ready to sample (mips follow level 0 where a mip filter reads them).
    StageTextures PrepareTextures(const DeviceState& state);
    // Draws with the state's textures given by PrepareTextures: the state's texture bindings are not read.
    void Draw(const DeviceState& state, const StageTextures& textures, const RenderTarget& target,
              const VertexLayout& layout, const DrawCall& call);
    void Clear(const RenderTarget& target, const D3DVIEWPORT9& viewport, DWORD count, const D3DRECT* rects,
               DWORD flags, D3DCOLOR color, float z);
    void Fill(Image& target, const RECT& rect, D3DCOLOR color);
    void Blit(Image& source, const RECT& sourceRect, Image& destination, const RECT& destRect, bool linear);
    // One picture of a render target kept aside, its colour and, with `depth`, its depth buffer:
    // KeepTarget replaces it, RestoreTarget copies it back into a target of the same size and format.
    void KeepTarget(const RenderTarget& target, bool depth);
    void RestoreTarget(const RenderTarget& target, bool depth);
    // Copies an image upright to the window's framebuffer, scaled to fit it.
    void PresentImage(Image& image, int windowWidth, int windowHeight);
    // Copies an X8R8G8B8 picture (rows top down) upright to the window's framebuffer: a canvas of
    // the given size is scaled to fit the window as PresentImage scales an image, and the picture
    // is stretched over `where` on it; the rest of the window is black.
    void PresentPicture(const DWORD* pixels, UINT width, UINT height, const RECT& where, UINT canvasWidth,
                        UINT canvasHeight, int windowWidth, int windowHeight);
    // The window's framebuffer as drawn so far, as A8R8G8B8 rows top down (opaque).
    void ReadWindow(int windowWidth, int windowHeight, std::vector<DWORD>& argb);

private:
    struct Program {
        GLuint name = 0;
        GLint screen = -1;
        GLint worldViewProjection = -1;
        GLint pixel = -1;
        GLint textureFactor = -1;
        GLint constants = -1;
        GLint alphaRef = -1;
        GLint worldView = -1;
        GLint fog = -1;
        GLint fogColor = -1;
        GLint material = -1;
        GLint ambient = -1;
    };

    const Program* ProgramFor(const PipelineKey& key);
    void AttachDrawTarget(GLuint texture, UINT level, GLuint depth);
    void BindStageTextures(const DeviceState& state, const StageTextures& textures);
    void ApplySampler(DWORD stage, const std::array<DWORD, kSamplerStateCount>& states);
    void ApplyOutputStates(const DeviceState& state, bool hasDepth);
    void BindVertices(const VertexLayout& layout, const BYTE* vertices, UINT stride);
    void SetTransformUniforms(const Program& program, const PipelineKey& key, const DeviceState& state);
    // Pre-transformed vertices keep their depth inside the depth range; the others are clipped at z = 0 and w.
    void SetDepthClamp(bool on);
    // Makes the kept picture's texture and depth buffer for an image of this size and format.
    void PrepareKept(const Image& image);
    // Copies between the two framebuffers bound for reading and drawing, pixel for pixel.
    void CopyFramebuffer(UINT width, UINT height, bool depth);
    // Brings m_shown up to the image's content.
    void RefreshShown(Image& image, GlTexture& gl);
    // Copies the read framebuffer's (0, 0, width, height) upright over `where` on a canvas that is
    // scaled to fit the window.
    void BlitToWindow(UINT width, UINT height, const RECT& where, UINT canvasWidth, UINT canvasHeight,
                      int windowWidth, int windowHeight);

    std::unordered_map<PipelineKey, Program, PipelineKeyHash> m_programs;
    GLuint m_drawFramebuffer = 0;
    GLuint m_readFramebuffer = 0;
    GLuint m_white = 0;
    GLuint m_samplers[kBlendStages] = {};
    // What each stage's unit and sampler hold now: OpenGL is called only for a change.
    GLuint m_boundTextures[kBlendStages] = {};
    std::array<DWORD, kSamplerStateCount> m_samplerStates[kBlendStages] = {};
    bool m_samplerKnown[kBlendStages] = {};
    // What the draw framebuffer holds now.
    GLuint m_drawColor = 0;
    UINT m_drawLevel = 0;
    GLuint m_drawDepth = 0;
    GLuint m_readColor = 0;
    UINT m_readLevel = 0;
    bool m_depthClamp = false;
    // The picture KeepTarget keeps.
    GLuint m_keptFramebuffer = 0;
    GLuint m_kept = 0;
    GLuint m_keptDepth = 0;
    UINT m_keptWidth = 0;
    UINT m_keptHeight = 0;
    const PixelFormat* m_keptFormat = nullptr;
    // The image content (serial and level) PresentImage showed last, and whether it showed it before.
    uint64_t m_presentedSerial = 0;
    UINT m_presentedLevel = 0;
    bool m_presentedAgain = false;
    // An image PresentImage showed again in a window of its own size, in the window's pixel layout,
    // and which content it holds: showing that once more is a plain copy.
    GLuint m_shown = 0;
    UINT m_shownWidth = 0;
    UINT m_shownHeight = 0;
    uint64_t m_shownSerial = 0;
    UINT m_shownLevel = 0;
    // The picture PresentPicture shows, kept for the next one of the same size.
    GLuint m_picture = 0;
    UINT m_pictureWidth = 0;
    UINT m_pictureHeight = 0;
};
