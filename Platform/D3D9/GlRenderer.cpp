/*
 * Carries out Direct3D 9 draws, clears, copies and presents as OpenGL calls. A draw turns the
 * device state into a pipeline key, takes the linked program for that key from a cache, attaches
 * the target to one shared draw framebuffer, then sets textures, output states, uniforms and
 * vertex pointers before the OpenGL draw. The renderer remembers what is attached and bound and
 * skips calls that would change nothing, so deleted textures and renderbuffers have to be reported
 * through the Forget methods. Images hold their top row as row 0; rows are turned over only on the
 * way to the window and when it is read back.
 */
#include "Platform/D3D9/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/D3D9/Texture.h"
#include "Platform/Window/Letterbox.h"

namespace {

// The unit that uploads bind to, so that drawing bindings stay as they are.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + kBlendStages;

struct Rgba {
    float r, g, b, a;
};

// A D3DCOLOR holds alpha in its top byte, then red, green and blue. 0x80FF0000 becomes r 1, g 0, b
// 0 and a 128/255, about 0.5. Alpha needs no mask because shifting an unsigned value brings in
// zeros.
Rgba ToRgba(D3DCOLOR color)
{
    return Rgba{((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                (color >> 24) / 255.0f};
}

// D3DBLEND_ONE has no case of its own: it takes the GL_ONE at the end, as does any value not
// listed.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

// D3DBLENDOP_ADD and unknown values end at GL_FUNC_ADD. With GL_MIN and GL_MAX OpenGL ignores the
// blend factors.
GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// The source and destination factors, with the two legacy modes that set both.
void BlendFactors(DWORD source, DWORD destination, GLenum& glSource, GLenum& glDestination)
{
    // The two BOTH modes are given as the source factor and decide the destination factor too, so
    // the destination argument is ignored for them.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        glSource = GL_SRC_ALPHA;
        glDestination = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        glSource = GL_ONE_MINUS_SRC_ALPHA;
        glDestination = GL_SRC_ALPHA;
    } else {
        glSource = BlendFactor(source);
        glDestination = BlendFactor(destination);
    }
}

// D3DCMP_ALWAYS and unknown values let every fragment pass.
GLenum CompareFunction(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

// D3DTADDRESS_WRAP and unknown values repeat. Clamping goes to the edge texel, so the border
// colour shows only in the border mode.
GLenum AddressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

// Triangle lists share the default with unknown types.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// Direct3D multiplies row vectors from the left, so the result applies a first and then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

// Returns 0 when the source does not compile, after printing the log, cut to 1023 characters, and
// the whole source. The caller owns the returned shader.
GLuint CompileShader(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "D3D9 on OpenGL: shader does not compile: %s\n%s", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The scissor box of a rectangle inside a target of the given size; false when nothing is left.
bool ScissorBox(LONG left, LONG top, LONG right, LONG bottom, UINT width, UINT height)
{
    // A rectangle from (-10, 5) to (700, 500) in a 640x480 target becomes the box at (0, 5) of
    // 640x475. On false the scissor keeps its earlier box, so the caller must not draw or clear.
    // Rows are not turned over, as row 0 of a target is its top row.
    left = std::max<LONG>(left, 0);
    top = std::max<LONG>(top, 0);
    right = std::min<LONG>(right, static_cast<LONG>(width));
    bottom = std::min<LONG>(bottom, static_cast<LONG>(height));
    if (left >= right || top >= bottom)
        return false;
    glScissor(left, top, right - left, bottom - top);
    return true;
}

}  // namespace

// Needs a current OpenGL context, as does every other method. Each sampler object is bound to its
// unit once, here; from then on ApplySampler only changes its parameters.
GlRenderer::GlRenderer()
{
    glGenFramebuffers(1, &m_drawFramebuffer);
    glGenFramebuffers(1, &m_readFramebuffer);
    glGenSamplers(static_cast<GLsizei>(kBlendStages), m_samplers);
    for (DWORD stage = 0; stage < kBlendStages; ++stage)
        glBindSampler(stage, m_samplers[stage]);

    // One opaque white texel stands in for a missing texture, so a stage without one multiplies by
    // 1 instead of reading black.
    const DWORD white = 0xFFFFFFFF;
    glGenTextures(1, &m_white);
    BindForUpload(m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    // Flat shading takes the first vertex of a triangle, as Direct3D does.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // OpenGL dithers by default, which would alter colours on targets with few bits per channel.
    glDisable(GL_DITHER);
}

// The context must still be current. Programs that failed to build are stored with name 0, which
// glDeleteProgram ignores. The three kept objects are generated together in PrepareKept, so
// testing m_kept covers them all.
GlRenderer::~GlRenderer()
{
    for (auto& entry : m_programs)
        glDeleteProgram(entry.second.name);
    glDeleteTextures(1, &m_white);
    if (m_picture)
        glDeleteTextures(1, &m_picture);
    if (m_shown)
        glDeleteTextures(1, &m_shown);
    if (m_kept) {
        glDeleteFramebuffers(1, &m_keptFramebuffer);
        glDeleteTextures(1, &m_kept);
        glDeleteRenderbuffers(1, &m_keptDepth);
    }
    glDeleteSamplers(static_cast<GLsizei>(kBlendStages), m_samplers);
    glDeleteFramebuffers(1, &m_readFramebuffer);
    glDeleteFramebuffers(1, &m_drawFramebuffer);
}

// A context older than 3.0 does not know GL_MAJOR_VERSION and leaves the variable alone, so its
// starting value of 0 makes the answer false.
bool GlRenderer::ContextIsUsable()
{
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    return major >= 3;
}

// Leaves the upload unit active. BindStageTextures therefore selects its own unit before each
// bind, and m_boundTextures stays true because it tracks the drawing units alone.
void GlRenderer::BindForUpload(GLuint texture)
{
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The framebuffer is bound on every call, since window reads and kept copies bind others, but the
// attachment is changed only when texture or level differs. Texture 0 detaches.
void GlRenderer::BindReadTarget(GLuint texture, UINT level)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    if (texture != m_readColor || level != m_readLevel) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                               static_cast<GLint>(level));
        m_readColor = texture;
        m_readLevel = level;
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// Belongs with the deletion of a texture. OpenGL may give the freed number to a new texture: if 7
// is deleted and handed out again, AttachDrawTarget would see 7 already attached and skip the
// call, leaving the framebuffer without the new texture. Setting a bound name to 0 makes the next
// draw bind that stage again.
void GlRenderer::ForgetTexture(GLuint texture)
{
    if (m_drawColor == texture)
        AttachDrawTarget(0, 0, m_drawDepth);
    if (m_readColor == texture)
        BindReadTarget(0, 0);
    for (GLuint& bound : m_boundTextures) {
        if (bound == texture)
            bound = 0;
    }
}

// The same precaution for depth buffers; the colour attachment stays.
void GlRenderer::ForgetRenderbuffer(GLuint renderbuffer)
{
    if (m_drawDepth == renderbuffer)
        AttachDrawTarget(m_drawColor, m_drawLevel, 0);
}

// Leaves m_drawFramebuffer bound for drawing, which the callers count on. A depth of 0 detaches
// the depth buffer. The attachments must be changed nowhere else, or the remembered names no
// longer match the framebuffer.
void GlRenderer::AttachDrawTarget(GLuint texture, UINT level, GLuint depth)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    if (texture != m_drawColor || level != m_drawLevel) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                               static_cast<GLint>(level));
        m_drawColor = texture;
        m_drawLevel = level;
    }
    if (depth != m_drawDepth) {
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        m_drawDepth = depth;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

// Gives null when the program cannot be built. The failure is stored too, with name 0, so a bad
// key is compiled and reported once rather than at every draw.
const GlRenderer::Program* GlRenderer::ProgramFor(const PipelineKey& key)
{
    auto found = m_programs.find(key);
    if (found != m_programs.end())
        return found->second.name ? &found->second : nullptr;

    Program program;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, VertexShaderSource(key));
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    if (vertex && fragment) {
        program.name = glCreateProgram();
        glAttachShader(program.name, vertex);
        glAttachShader(program.name, fragment);
        // Locations take effect only at linking, so they are set before glLinkProgram. Being the
        // same for every program, they let BindVertices work without knowing which one is in use.
        glBindAttribLocation(program.name, kPosition, "a_position");
        glBindAttribLocation(program.name, kDiffuse, "a_diffuse");
        glBindAttribLocation(program.name, kSpecular, "a_specular");
        for (UINT set = 0; set < kTexCoordSets; ++set)
            glBindAttribLocation(program.name, kTexCoord0 + set, ("a_tex" + std::to_string(set)).c_str());
        glLinkProgram(program.name);
        GLint ok = GL_FALSE;
        glGetProgramiv(program.name, GL_LINK_STATUS, &ok);
        if (!ok) {
            std::fprintf(stderr, "D3D9 on OpenGL: program does not link\n");
            glDeleteProgram(program.name);
            program.name = 0;
        }
    }
    // A shader attached to a program lives on until the program is deleted, and deleting 0 does
    // nothing, so this is right after success and failure alike.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program.name) {
        // glUniform calls act on the program in use. Stage n reads unit n for the program's whole
        // life, so the units are set once here and not at each draw.
        glUseProgram(program.name);
        GLint units[kBlendStages];
        for (DWORD stage = 0; stage < kBlendStages; ++stage)
            units[stage] = static_cast<GLint>(stage);
        glUniform1iv(glGetUniformLocation(program.name, "u_texture"), static_cast<GLsizei>(kBlendStages), units);
        // A uniform the generated shader does not use has location -1, and OpenGL ignores values
        // sent there. Draw can thus set its uniforms without asking which of them this program
        // has.
        program.screen = glGetUniformLocation(program.name, "u_screen");
        program.worldViewProjection = glGetUniformLocation(program.name, "u_worldViewProjection");
        program.pixel = glGetUniformLocation(program.name, "u_pixel");
        program.textureFactor = glGetUniformLocation(program.name, "u_tfactor");
        program.constants = glGetUniformLocation(program.name, "u_constant");
        program.alphaRef = glGetUniformLocation(program.name, "u_alphaRef");
        program.worldView = glGetUniformLocation(program.name, "u_worldView");
        program.fog = glGetUniformLocation(program.name, "u_fog");
        program.fogColor = glGetUniformLocation(program.name, "u_fogColor");
        program.material = glGetUniformLocation(program.name, "u_material");
        program.ambient = glGetUniformLocation(program.name, "u_ambient");
    }
    const Program& stored = m_programs.emplace(key, program).first->second;
    return stored.name ? &stored : nullptr;
}

// Writes all parameters of the stage's sampler object without comparing; BindStageTextures decides
// whether it is needed.
void GlRenderer::ApplySampler(DWORD stage, const std::array<DWORD, kSamplerStateCount>& states)
{
    const GLuint sampler = m_samplers[stage];
    const DWORD mag = states[D3DSAMP_MAGFILTER];
    const DWORD min = states[D3DSAMP_MINFILTER];
    const DWORD mip = states[D3DSAMP_MIPFILTER];
    const bool minLinear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
    // OpenGL joins the filter within a level and the one between levels in a single value. A
    // linear MINFILTER with a point MIPFILTER gives GL_LINEAR_MIPMAP_NEAREST; with no MIPFILTER it
    // gives GL_LINEAR, which reads the base level alone. Anisotropic counts as linear.
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip != D3DTEXF_NONE)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    // One setting serves both directions, so either filter asking for anisotropy turns it on.
    // OpenGL rejects values below 1, hence the lower limit.
    const bool anisotropic = min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC;
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        anisotropic ? static_cast<float>(std::max<DWORD>(1, states[D3DSAMP_MAXANISOTROPY])) : 1.0f);
    // The state holds the bits of a float, not a whole number: 0xBF000000 means -0.5.
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(states[D3DSAMP_MIPMAPLODBIAS]));
    // MAXMIPLEVEL names the largest level that may be used, counted from 0, which is a lower limit
    // on OpenGL's level of detail. With 2, a 256-texel texture is sampled from its 64-texel level
    // down.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(states[D3DSAMP_MAXMIPLEVEL]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSV])));
    const Rgba border = ToRgba(states[D3DSAMP_BORDERCOLOR]);
    const float borderColor[4] = {border.r, border.g, border.b, border.a};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
}

// Brings the textures a draw samples up to date and returns their names and serials without
// binding them. Because Draw takes the result as an argument, choosing the textures and drawing
// with them can happen at different times.
StageTextures GlRenderer::PrepareTextures(const DeviceState& state)
{
    StageTextures textures;
    textures.names.fill(m_white);
    // Stages after the first disabled one are not drawn with.
    for (DWORD stage = 0; stage < kBlendStages && state.stageStates[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE;
         ++stage) {
        Texture* texture = AsTexture(state.textures[stage]);
        // A stage without a texture (or with one the device cannot sample) reads opaque white.
        if (texture && texture->Pool() == D3DPOOL_DEFAULT) {
            GlTexture& gl = texture->Prepare();
            // Without a mip filter only the base level is sampled, so the work on the smaller ones
            // is saved.
            if (state.samplerStates[stage][D3DSAMP_MIPFILTER] != D3DTEXF_NONE)
                gl.UpdateMips();
            textures.names[stage] = gl.Name();
            textures.serials[stage] = gl.Serial();
        }
    }
    return textures;
}

// Goes through all stages, the disabled ones too, for which PrepareTextures left the white
// texture. Only differences from the last draw reach OpenGL.
void GlRenderer::BindStageTextures(const DeviceState& state, const StageTextures& textures)
{
    for (DWORD stage = 0; stage < kBlendStages; ++stage) {
        const GLuint name = textures.names[stage];
        if (name != m_boundTextures[stage]) {
            glActiveTexture(GL_TEXTURE0 + stage);
            glBindTexture(GL_TEXTURE_2D, name);
            m_boundTextures[stage] = name;
        }
        // Setting the border colour costs even when it is the same.
        if (!m_samplerKnown[stage] || state.samplerStates[stage] != m_samplerStates[stage]) {
            // The first draw gets here for every stage whatever its states are, because until then
            // the sampler still has OpenGL's defaults and m_samplerStates describes nothing.
            ApplySampler(stage, state.samplerStates[stage]);
            m_samplerStates[stage] = state.samplerStates[stage];
            m_samplerKnown[stage] = true;
        }
    }
}

// Sets blending, depth, culling, masks and fill mode afresh for each draw. Clears and copies
// change the masks without restoring them, so a draw must not rely on what the last one left.
void GlRenderer::ApplyOutputStates(const DeviceState& state, bool hasDepth)
{
    const auto& rs = state.renderStates;
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        GLenum source, destination, sourceAlpha, destinationAlpha;
        BlendFactors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], source, destination);
        GLenum equation = BlendEquation(rs[D3DRS_BLENDOP]);
        GLenum equationAlpha = equation;
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            BlendFactors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], sourceAlpha, destinationAlpha);
            equationAlpha = BlendEquation(rs[D3DRS_BLENDOPALPHA]);
        } else {
            // Without separate alpha blending the alpha channel follows the colour's factors and
            // equation.
            sourceAlpha = source;
            destinationAlpha = destination;
        }
        glBlendFuncSeparate(source, destination, sourceAlpha, destinationAlpha);
        glBlendEquationSeparate(equation, equationAlpha);
        const Rgba factor = ToRgba(rs[D3DRS_BLENDFACTOR]);
        glBlendColor(factor.r, factor.g, factor.b, factor.a);
    } else {
        glDisable(GL_BLEND);
    }

    if (hasDepth && rs[D3DRS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        // With the depth test off OpenGL writes no depth either, so the depth mask can stay as it
        // is.
        glDisable(GL_DEPTH_TEST);
    }

    // Window coordinates equal Direct3D's screen coordinates, whose y axis points
    // down, so a clockwise triangle on screen is counter-clockwise here.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // Clockwise triangles count as front faces' opposite in Direct3D's terms but arrive here
        // counter-clockwise, which glFrontFace has just named the front. D3DCULL_CW therefore
        // drops GL_FRONT, and the other culling mode GL_BACK.
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }

    // One bit per channel: a mask of 7 has red, green and blue set and leaves the target's alpha
    // untouched.
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
    const DWORD fill = rs[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
}

// Only records pointers: OpenGL reads the vertices during the draw call, so the memory must stay
// valid until then. A negative offset in the layout means that the vertex lacks the element.
void GlRenderer::BindVertices(const VertexLayout& layout, const BYTE* vertices, UINT stride)
{
    glEnableVertexAttribArray(kPosition);
    // An attribute has at most four components. When the position has three, OpenGL supplies 1 as
    // the fourth.
    glVertexAttribPointer(kPosition, static_cast<GLint>(std::min(layout.positionFloats, 4u)), GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(stride), vertices + layout.position);

    const auto colour = [&](GLuint attribute, int offset) {
        if (offset >= 0) {
            glEnableVertexAttribArray(attribute);
            // GL_BGRA reads the bytes as blue, green, red, alpha, the order of a D3DCOLOR in
            // little-endian memory, and normalising turns 0 to 255 into 0 to 1.
            glVertexAttribPointer(attribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                                  vertices + offset);
        } else {
            // A vertex without the colour has opaque white.
            glDisableVertexAttribArray(attribute);
            glVertexAttrib4f(attribute, 1.0f, 1.0f, 1.0f, 1.0f);
        }
    };
    colour(kDiffuse, layout.diffuse);
    colour(kSpecular, layout.specular);

    for (UINT set = 0; set < kTexCoordSets; ++set) {
        const GLuint attribute = kTexCoord0 + set;
        if (layout.texCoords[set] >= 0) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, static_cast<GLint>(layout.texCoordFloats[set]), GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(stride), vertices + layout.texCoords[set]);
        } else {
            glDisableVertexAttribArray(attribute);
            // With its array off, an attribute takes this constant for every vertex. The values
            // are those OpenGL gives to components a vertex does not supply.
            glVertexAttrib4f(attribute, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
}

// The program must already be in use. Called only for vertices that still need transforming; fog
// and lighting values are sent only when the key has them.
void GlRenderer::SetTransformUniforms(const Program& program, const PipelineKey& key, const DeviceState& state)
{
    const auto& rs = state.renderStates;
    const D3DMATRIX worldView =
        Multiply(state.transforms[TransformSlot(D3DTS_WORLD)], state.transforms[TransformSlot(D3DTS_VIEW)]);
    const D3DMATRIX matrix = Multiply(worldView, state.transforms[TransformSlot(D3DTS_PROJECTION)]);
    // The matrix is sent untransposed although Direct3D stores it by rows: OpenGL reads those rows
    // as columns, which is the transpose that column vectors need. The translation in m[3][0] to
    // m[3][2] lands in elements 12 to 14, where OpenGL expects it.
    glUniformMatrix4fv(program.worldViewProjection, 1, GL_FALSE, &matrix.m[0][0]);
    if (key.vertexFog || key.tableFog) {
        glUniformMatrix4fv(program.worldView, 1, GL_FALSE, &worldView.m[0][0]);
        const float start = std::bit_cast<float>(rs[D3DRS_FOGSTART]);
        const float end = std::bit_cast<float>(rs[D3DRS_FOGEND]);
        // Equal distances fog everything from there on at once.
        const float scale = end != start ? 1.0f / (end - start) : 3.0e38f;
        // The fourth number saves a division in the shader: a start of 100 and an end of 300 give
        // 1/200, or 0.005. For equal distances 3.0e38 stands in for infinity, just under the
        // largest float.
        glUniform4f(program.fog, start, end, std::bit_cast<float>(rs[D3DRS_FOGDENSITY]), scale);
        const Rgba colour = ToRgba(rs[D3DRS_FOGCOLOR]);
        glUniform4f(program.fogColor, colour.r, colour.g, colour.b, colour.a);
    }
    if (key.lighting) {
        const D3DMATERIAL9& m = state.material;
        const D3DCOLORVALUE colours[3] = {m.Diffuse, m.Ambient, m.Emissive};
        // Sends three vec4 values in one call, which works because each D3DCOLORVALUE is four
        // floats in a row. The order diffuse, ambient, emissive is the order of the shader's
        // array.
        glUniform4fv(program.material, 3, &colours[0].r);
        const Rgba ambient = ToRgba(rs[D3DRS_AMBIENT]);
        glUniform4f(program.ambient, ambient.r, ambient.g, ambient.b, ambient.a);
    }
}

// m_depthClamp repeats OpenGL's own setting, so the clamp must be switched nowhere else.
void GlRenderer::SetDepthClamp(bool on)
{
    if (on == m_depthClamp)
        return;
    if (on)
        glEnable(GL_DEPTH_CLAMP);
    else
        glDisable(GL_DEPTH_CLAMP);
    m_depthClamp = on;
}

// Target and state are set up before the uniforms and vertices. The textures must be those
// PrepareTextures returned for this state, and target.color must not be null. A draw whose program
// cannot be built is dropped before anything is attached.
void GlRenderer::Draw(const DeviceState& state, const StageTextures& textures, const RenderTarget& target,
                      const VertexLayout& layout, const DrawCall& call)
{
    const PipelineKey key = MakePipelineKey(state, layout);
    const Program* program = ProgramFor(key);
    if (!program)
        return;

    Image& color = *target.color;
    const GLuint colorName = color.Prepare().Name();
    // OpenGL limits drawing to the area all attachments share: a 640x480 depth buffer would cut a
    // 1024x768 target down to 640x480. A depth buffer too small is left out, and the draw runs
    // without a depth test.
    const bool hasDepth =
        target.depth && target.depthWidth >= color.Width() && target.depthHeight >= color.Height();
    AttachDrawTarget(colorName, color.Level(), hasDepth ? target.depth : 0);
    BindStageTextures(state, textures);
    ApplyOutputStates(state, hasDepth);

    glUseProgram(program->name);
    const D3DVIEWPORT9& viewport = state.viewport;
    const float width = static_cast<float>(color.Width());
    const float height = static_cast<float>(color.Height());
    if (key.pretransformed) {
        // Screen coordinates are the target's; the viewport only clips.
        glViewport(0, 0, static_cast<GLsizei>(color.Width()), static_cast<GLsizei>(color.Height()));
        glDepthRange(0.0, 1.0);
        // Scale in the first two numbers, offset in the last two. The extra 1/width moves by half
        // a pixel, because Direct3D 9 puts pixel centres at whole coordinates and OpenGL at
        // halves: at width 640, x = 0 becomes 1/640 - 1, which is window coordinate 0.5.
        glUniform4f(program->screen, 2.0f / width, 2.0f / height, 1.0f / width - 1.0f, 1.0f / height - 1.0f);
    } else {
        glViewport(static_cast<GLint>(viewport.X), static_cast<GLint>(viewport.Y),
                   static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
        glDepthRange(viewport.MinZ, viewport.MaxZ);
        // Clip space is 2 wide, so 1/width is half a pixel there. The lower limit of 1 avoids
        // dividing by zero for an empty viewport.
        glUniform2f(program->pixel, 1.0f / static_cast<float>(std::max<DWORD>(viewport.Width, 1)),
                    1.0f / static_cast<float>(std::max<DWORD>(viewport.Height, 1)));
        SetTransformUniforms(*program, key, state);
    }
    // With the clamp on, screen-space triangles whose depth leaves the range are drawn with their
    // depth limited to it, instead of being cut at the near and far planes.
    SetDepthClamp(key.pretransformed);
    glEnable(GL_SCISSOR_TEST);
    // The scissor does the viewport's clipping, which matters most for pretransformed vertices,
    // whose OpenGL viewport is the whole target. If nothing is left no pixel can change, so the
    // draw ends without marking the level changed.
    if (!ScissorBox(static_cast<LONG>(viewport.X), static_cast<LONG>(viewport.Y),
                    static_cast<LONG>(viewport.X + viewport.Width), static_cast<LONG>(viewport.Y + viewport.Height),
                    color.Width(), color.Height()))
        return;

    const Rgba factor = ToRgba(state.renderStates[D3DRS_TEXTUREFACTOR]);
    glUniform4f(program->textureFactor, factor.r, factor.g, factor.b, factor.a);
    float constants[kBlendStages * 4];
    for (DWORD stage = 0; stage < kBlendStages; ++stage) {
        const Rgba constant = ToRgba(state.stageStates[stage][D3DTSS_CONSTANT]);
        const float values[4] = {constant.r, constant.g, constant.b, constant.a};
        std::memcpy(constants + stage * 4, values, sizeof values);
    }
    glUniform4fv(program->constants, static_cast<GLsizei>(kBlendStages), constants);
    // Only the low byte counts, and it is sent unscaled, from 0 to 255: 0x180 becomes 128.
    glUniform1f(program->alphaRef, static_cast<float>(state.renderStates[D3DRS_ALPHAREF] & 0xFF));

    BindVertices(layout, call.vertices, call.stride);
    const GLenum mode = PrimitiveMode(call.type);
    if (call.indices) {
        // For an indexed draw vertexCount is the number of indices. The smallest and largest index
        // are a promise to OpenGL: an index outside them has undefined results.
        glDrawRangeElements(mode, call.minIndex, call.maxIndex, static_cast<GLsizei>(call.vertexCount),
                            call.indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, call.indices);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(call.vertexCount));
    }
    // Reported after the draw call, when the level has its new contents.
    color.Prepare().LevelChanged(color.Level());
}

// Clears inside the viewport, limited further to the rectangles if there are any. A depth clear
// without a large enough depth buffer is left out, and flags other than target and depth have no
// effect.
void GlRenderer::Clear(const RenderTarget& target, const D3DVIEWPORT9& viewport, DWORD count, const D3DRECT* rects,
                       DWORD flags, D3DCOLOR color, float z)
{
    Image& image = *target.color;
    const bool hasDepth =
        target.depth && target.depthWidth >= image.Width() && target.depthHeight >= image.Height();
    AttachDrawTarget(image.Prepare().Name(), image.Level(), hasDepth ? target.depth : 0);
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        const Rgba rgba = ToRgba(color);
        glClearColor(rgba.r, rgba.g, rgba.b, rgba.a);
        // glClear obeys the write masks, and the last draw may have closed some channels; the
        // depth mask below is opened for the same reason.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && hasDepth) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (!bits)
        return;
    glEnable(GL_SCISSOR_TEST);
    const LONG vpLeft = static_cast<LONG>(viewport.X), vpTop = static_cast<LONG>(viewport.Y);
    const LONG vpRight = vpLeft + static_cast<LONG>(viewport.Width), vpBottom = vpTop + static_cast<LONG>(viewport.Height);
    if (count == 0 || !rects) {
        if (ScissorBox(vpLeft, vpTop, vpRight, vpBottom, image.Width(), image.Height()))
            glClear(bits);
    } else {
        for (DWORD i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            // Each rectangle is cut to the viewport first and then to the image. With a viewport
            // starting at (100, 100), a rectangle from (0, 0) to (200, 200) clears from (100, 100)
            // to (200, 200). One that lies outside is skipped and the rest go on.
            if (ScissorBox(std::max(r.x1, vpLeft), std::max(r.y1, vpTop), std::min(r.x2, vpRight),
                           std::min(r.y2, vpBottom), image.Width(), image.Height()))
                glClear(bits);
        }
    }
    image.Prepare().LevelChanged(image.Level());
}

// Unlike Clear it heeds no viewport: the rectangle is cut to the image alone. Depth is detached,
// so its size does not limit the fill.
void GlRenderer::Fill(Image& target, const RECT& rect, D3DCOLOR color)
{
    AttachDrawTarget(target.Prepare().Name(), target.Level(), 0);
    const Rgba rgba = ToRgba(color);
    glClearColor(rgba.r, rgba.g, rgba.b, rgba.a);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    if (ScissorBox(rect.left, rect.top, rect.right, rect.bottom, target.Width(), target.Height()))
        glClear(GL_COLOR_BUFFER_BIT);
    target.Prepare().LevelChanged(target.Level());
}

// Scales when the rectangles differ in size. Within one level they must not overlap, as OpenGL
// leaves that result undefined.
void GlRenderer::Blit(Image& source, const RECT& sourceRect, Image& destination, const RECT& destRect, bool linear)
{
    BindReadTarget(source.Prepare().Name(), source.Level());
    AttachDrawTarget(destination.Prepare().Name(), destination.Level(), 0);
    // A blit is cut by the scissor, which draws and clears leave switched on.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, destRect.left,
                      destRect.top, destRect.right, destRect.bottom, GL_COLOR_BUFFER_BIT,
                      linear ? GL_LINEAR : GL_NEAREST);
    destination.Prepare().LevelChanged(destination.Level());
}

// Makes room for a copy of an image and its depth, and keeps it while size and format stay the
// same. Formats are compared by address, so a PixelFormat must be a lasting, shared object. New
// storage has undefined contents until KeepTarget fills it.
void GlRenderer::PrepareKept(const Image& image)
{
    if (m_kept && image.Width() == m_keptWidth && image.Height() == m_keptHeight && &image.Format() == m_keptFormat)
        return;
    if (!m_kept) {
        glGenFramebuffers(1, &m_keptFramebuffer);
        glGenTextures(1, &m_kept);
        glGenRenderbuffers(1, &m_keptDepth);
    }
    const PixelFormat& format = image.Format();
    const GLsizei width = static_cast<GLsizei>(image.Width()), height = static_cast<GLsizei>(image.Height());
    BindForUpload(m_kept);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.glInternalFormat), width, height, 0, format.glFormat,
                 format.glType, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The depth buffer the device makes.
    glBindRenderbuffer(GL_RENDERBUFFER, m_keptDepth);
    // A depth blit needs the same format on both sides, so this one has to change together with
    // the device's.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_keptFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_kept, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_keptDepth);
    // The copy has a framebuffer of its own, so m_drawColor and m_drawDepth still describe the
    // shared one, which is bound again here.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    m_keptWidth = image.Width();
    m_keptHeight = image.Height();
    m_keptFormat = &format;
}

// The caller binds the framebuffers to read from and draw to. Nearest filtering is not just a
// matter of exact copies: OpenGL refuses a blit that includes depth with linear filtering.
void GlRenderer::CopyFramebuffer(UINT width, UINT height, bool depth)
{
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint w = static_cast<GLint>(width), h = static_cast<GLint>(height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
    // Reads of images and draws bind their own framebuffers again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
}

// Saves the target's contents for RestoreTarget. With depth set, the target must have a depth
// buffer that covers the image, as its size is not tested here.
void GlRenderer::KeepTarget(const RenderTarget& target, bool depth)
{
    Image& image = *target.color;
    PrepareKept(image);
    AttachDrawTarget(image.Prepare().Name(), image.Level(), depth ? target.depth : 0);
    // The source is read through the draw framebuffer because the target's depth is attached
    // there; the read framebuffer carries colour only.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_keptFramebuffer);
    CopyFramebuffer(image.Width(), image.Height(), depth);
}

// Puts back what KeepTarget saved, which must have come from an image of the same size and format:
// neither is checked again here.
void GlRenderer::RestoreTarget(const RenderTarget& target, bool depth)
{
    Image& image = *target.color;
    AttachDrawTarget(image.Prepare().Name(), image.Level(), depth ? target.depth : 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_keptFramebuffer);
    CopyFramebuffer(image.Width(), image.Height(), depth);
    image.Prepare().LevelChanged(image.Level());
}

void GlRenderer::PresentImage(Image& image, int windowWidth, int windowHeight)
{
    GlTexture& gl = image.Prepare();
    // In a window of its size a picture that is shown again is copied there from m_shown, and so is
    // every picture once the last one was shown again. Pictures that change with every frame go
    // there from the image, as pictures scaled to the window do.
    const bool again = gl.Serial() == m_presentedSerial && image.Level() == m_presentedLevel;
    // Must be worked out before m_presentedAgain is overwritten. Serials 5, 5, 6, 7 on one level
    // go: 5 from the image, 5 again through m_shown, 6 through m_shown because the last one was a
    // repeat, and 7 from the image again.
    const bool kept = again || m_presentedAgain;
    m_presentedSerial = gl.Serial();
    m_presentedLevel = image.Level();
    m_presentedAgain = again;
    if (kept && static_cast<UINT>(windowWidth) == image.Width() && static_cast<UINT>(windowHeight) == image.Height()) {
        // Comes before the read target is bound, because refreshing attaches the image itself for
        // reading.
        RefreshShown(image, gl);
        BindReadTarget(m_shown, 0);
    } else {
        BindReadTarget(gl.Name(), image.Level());
    }
    BlitToWindow(image.Width(), image.Height(), image.Bounds(), image.Width(), image.Height(), windowWidth,
                 windowHeight);
}

// Makes m_shown hold the image's current picture, copying only when the serial or level differs
// from the last copy.
void GlRenderer::RefreshShown(Image& image, GlTexture& gl)
{
    if (!m_shown)
        glGenTextures(1, &m_shown);
    if (image.Width() != m_shownWidth || image.Height() != m_shownHeight) {
        // Unsized, in the window systems' channel order: Mesa stores it as it stores the window and
        // copies it there byte for byte, where an image of another layout is drawn pixel by pixel.
        BindForUpload(m_shown);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.Width()),
                     static_cast<GLsizei>(image.Height()), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_shownWidth = image.Width();
        m_shownHeight = image.Height();
        // New storage holds no picture, so the remembered serial is reset to force the copy below.
        // This relies on 0 not being the serial of a real picture.
        m_shownSerial = 0;
    }
    if (gl.Serial() == m_shownSerial && image.Level() == m_shownLevel)
        return;
    BindReadTarget(gl.Name(), image.Level());
    // Replaces the draw attachment with m_shown; the next draw or clear attaches its own target
    // again.
    AttachDrawTarget(m_shown, 0, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint width = static_cast<GLint>(image.Width()), height = static_cast<GLint>(image.Height());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_shownSerial = gl.Serial();
    m_shownLevel = image.Level();
}

// Shows a picture from memory: width times height pixels, packed without gaps, top row first. The
// rectangle is in canvas coordinates, and the canvas is then fitted to the window.
void GlRenderer::PresentPicture(const DWORD* pixels, UINT width, UINT height, const RECT& where, UINT canvasWidth,
                                UINT canvasHeight, int windowWidth, int windowHeight)
{
    if (!m_picture)
        glGenTextures(1, &m_picture);
    BindForUpload(m_picture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A row length of 0 means rows as long as the picture. Unpacking settings are shared by all
    // uploads, so they are set rather than assumed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (width != m_pictureWidth || height != m_pictureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_pictureWidth = width;
        m_pictureHeight = height;
    } else {
        // At an unchanged size the texture's storage is reused and only its pixels are replaced.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    }
    BindReadTarget(m_picture, 0);
    BlitToWindow(width, height, where, canvasWidth, canvasHeight, windowWidth, windowHeight);
}

// Copies from whatever is bound for reading, so BindReadTarget must come first. Width and height
// are the source's size; the rectangle says where on the canvas it goes.
void GlRenderer::BlitToWindow(UINT width, UINT height, const RECT& where, UINT canvasWidth, UINT canvasHeight,
                              int windowWidth, int windowHeight)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The canvas keeps its proportions in a window of another shape (full screen),
    // centred between black bars; the mouse comes back through the same placement.
    const Letterbox placement = FitCentred(SIZE{static_cast<LONG>(canvasWidth), static_cast<LONG>(canvasHeight)},
                                           SIZE{windowWidth, windowHeight});
    const auto x = [&](LONG at) { return static_cast<GLint>(std::lround(placement.AreaX(at))); };
    // Rows run downwards on the canvas and upwards in the window.
    const auto y = [&](LONG at) { return windowHeight - static_cast<GLint>(std::lround(placement.AreaY(at))); };
    // Top is the larger number, since the window counts rows from below. With a 640x480 canvas in
    // a window of that size, canvas rows 0 to 100 give a top of 480 and a bottom of 380.
    const GLint left = x(where.left), right = x(where.right), top = y(where.top), bottom = y(where.bottom);
    // Whatever the picture does not cover would show old or undefined back buffer contents, so the
    // whole window is blackened first. A picture that covers it saves the clear.
    if (left > 0 || bottom > 0 || right < windowWidth || top < windowHeight) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const bool sameSize = static_cast<UINT>(right - left) == width && static_cast<UINT>(top - bottom) == height;
    // Source row 0 goes to top and the last row to bottom; as top lies above bottom, the blit
    // itself turns the picture over. At equal size nearest filtering keeps the pixels exact,
    // otherwise linear smooths the scaling.
    glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), left, top, right, bottom,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The next draw binds its own framebuffer again.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
}

// Reads the back buffer, so it has to run after presenting has drawn there and before the buffers
// are swapped, when its contents become undefined.
void GlRenderer::ReadWindow(int windowWidth, int windowHeight, std::vector<DWORD>& argb)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    const size_t rowPixels = static_cast<size_t>(windowWidth);
    std::vector<DWORD> upward(rowPixels * static_cast<size_t>(windowHeight));
    glReadPixels(0, 0, windowWidth, windowHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, upward.data());
    argb.resize(upward.size());
    for (int row = 0; row < windowHeight; ++row) {
        // OpenGL returns the bottom row first. At a height of 480, row 0 of the result comes from
        // row 479 of what was read. Alpha is forced to opaque, since a window's own alpha need not
        // mean anything.
        const auto from = upward.begin() + static_cast<ptrdiff_t>((windowHeight - 1 - row) * rowPixels);
        std::transform(from, from + static_cast<ptrdiff_t>(rowPixels),
                       argb.begin() + static_cast<ptrdiff_t>(row * rowPixels),
                       [](DWORD pixel) { return pixel | 0xFF000000u; });
    }
    // Reads of images bind their own framebuffer again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
}
