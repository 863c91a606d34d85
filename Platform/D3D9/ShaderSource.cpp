/*
 * Turns the fixed-function state of a draw into GLSL 1.30 source. MakePipelineKey reduces the
 * device state and vertex layout to the bytes that change the shader text, PipelineKeyHash lets
 * such keys index a hash table, and the two source functions build their text from the key alone.
 * Matrices, colours, fog distances and the alpha reference stay uniforms, so changing them needs
 * no new shader. Both source functions must be given the same key, because the outputs of one have
 * to match the inputs of the other.
 */
#include "Platform/D3D9/ShaderSource.h"

#include <string_view>

namespace {

// The set of a D3DTSS_TEXCOORDINDEX value; a set the vertices cannot carry reads set 0.
BYTE TexCoordSet(DWORD index)
{
    // The high word holds the texture coordinate generation flags, which are dropped: 0x00020001
    // reads set 1.
    const DWORD set = index & 0xFFFF;
    return static_cast<BYTE>(set < kTexCoordSets ? set : 0);
}

StageKey StageOf(const std::array<DWORD, kStageStateCount>& states)
{
    // The operation and argument values of Direct3D fit in a byte. The initialiser below is
    // positional, so its order must follow the fields of StageKey.
    auto byte = [&](D3DTEXTURESTAGESTATETYPE type) { return static_cast<BYTE>(states[type]); };
    return StageKey{byte(D3DTSS_COLOROP),   byte(D3DTSS_COLORARG0), byte(D3DTSS_COLORARG1),
                    byte(D3DTSS_COLORARG2), byte(D3DTSS_ALPHAOP),   byte(D3DTSS_ALPHAARG0),
                    byte(D3DTSS_ALPHAARG1), byte(D3DTSS_ALPHAARG2), byte(D3DTSS_RESULTARG),
                    TexCoordSet(states[D3DTSS_TEXCOORDINDEX])};
}

// Whether a stage of the key samples with coordinate set `set`.
bool UsesTexCoordSet(const PipelineKey& key, size_t set)
{
    // Entries past stageCount are zeroed and would look like users of set 0, so the loop must stop
    // at the count.
    for (size_t i = 0; i < key.stageCount; ++i) {
        if (key.stages[i].texCoord == set)
            return true;
    }
    return false;
}

// One stage argument as a vec4 expression.
std::string Argument(DWORD arg, size_t stage)
{
    std::string value;
    // Modifier bits are masked off here and applied after the switch. Every selector not listed,
    // D3DTA_CONSTANT among them, reads the stage's own constant.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "v_diffuse";
        break;
    case D3DTA_CURRENT:
        value = stage == 0 ? "v_diffuse" : "current";
        break;
    case D3DTA_TEXTURE:
        value = "tex";
        break;
    case D3DTA_TFACTOR:
        value = "u_tfactor";
        break;
    case D3DTA_SPECULAR:
        value = "v_specular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    default:
        value = "u_constant[" + std::to_string(stage) + "]";
        break;
    }
    // Replication comes before the complement, so both flags on a texture give (vec4(1.0) -
    // (tex).aaaa), one minus alpha. The parentheses matter because Operation appends .rgb or .a to
    // the whole expression.
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "(" + value + ").aaaa";
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The result of an operation on one channel group (".rgb" or ".a"); empty for an
// operation that passes the current value through.
std::string Operation(DWORD op, const std::string& a0, const std::string& a1, const std::string& a2,
                      std::string_view part)
{
    const std::string p(part);
    // The x forms carry the channel suffix; the a forms stay whole for operations that need
    // another channel, such as the alpha of argument 1 in a colour result.
    const std::string x0 = a0 + p, x1 = a1 + p, x2 = a2 + p;
    switch (op) {
    case D3DTOP_SELECTARG1:
        return x1;
    case D3DTOP_SELECTARG2:
        return x2;
    case D3DTOP_MODULATE:
        return x1 + " * " + x2;
    case D3DTOP_MODULATE2X:
        return x1 + " * " + x2 + " * 2.0";
    case D3DTOP_MODULATE4X:
        return x1 + " * " + x2 + " * 4.0";
    case D3DTOP_ADD:
        return x1 + " + " + x2;
    case D3DTOP_ADDSIGNED:
        return x1 + " + " + x2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "(" + x1 + " + " + x2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
        return x1 + " - " + x2;
    // Adds without a hard limit: 0.5 and 0.5 give 0.5 + 0.5 - 0.25 = 0.75.
    case D3DTOP_ADDSMOOTH:
        return x1 + " + " + x2 + " - " + x1 + " * " + x2;
    // GLSL's mix returns its second value at weight 1, so argument 1 is passed second and shows
    // fully at alpha 1.
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + x2 + ", " + x1 + ", v_diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + x2 + ", " + x1 + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + x2 + ", " + x1 + ", u_tfactor.a)";
    // Argument 1 is taken as already multiplied by the texture's alpha, so only argument 2 is
    // weighted.
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return x1 + " + " + x2 + " * (1.0 - tex.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + x2 + ", " + x1 + ", current.a)";
    // This and the next three operations mix colour with alpha and have no alpha form of their
    // own; the alpha group just takes argument 1.
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return part == ".a" ? x1 : x1 + " + " + a1 + ".a * " + x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return part == ".a" ? x1 : x1 + " * " + x2 + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return part == ".a" ? x1 : "(1.0 - " + a1 + ".a) * " + x2 + " + " + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return part == ".a" ? x1 : "(vec3(1.0) - " + x1 + ") * " + x2 + " + " + a1 + ".a";
    // Arguments are unpacked from 0..1 around 0.5, and the factor 4 restores the scale: (1, 0.5,
    // 0.5) with itself gives 4 * 0.25 = 1. The scalar is spread over vec3 to fit the colour group.
    case D3DTOP_DOTPRODUCT3: {
        const std::string dot = "4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5)";
        return part == ".a" ? dot : "vec3(" + dot + ")";
    }
    case D3DTOP_MULTIPLYADD:
        return x0 + " + " + x1 + " * " + x2;
    // Argument 0 is the weight: 1 gives argument 1, 0 gives argument 2.
    case D3DTOP_LERP:
        return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    }
    return "";
}

// Null for D3DCMP_NEVER, D3DCMP_ALWAYS and 0. The caller handles NEVER itself and writes no test
// for the other two.
const char* Comparison(BYTE func)
{
    switch (func) {
    case D3DCMP_LESS:
        return "<";
    case D3DCMP_EQUAL:
        return "==";
    case D3DCMP_LESSEQUAL:
        return "<=";
    case D3DCMP_GREATER:
        return ">";
    case D3DCMP_NOTEQUAL:
        return "!=";
    case D3DCMP_GREATEREQUAL:
        return ">=";
    }
    return nullptr;
}

// Rejects D3DFOG_NONE and unknown values, so FogFactor can treat whatever is neither exponential
// mode as linear.
bool IsFogMode(DWORD mode)
{
    return mode == D3DFOG_EXP || mode == D3DFOG_EXP2 || mode == D3DFOG_LINEAR;
}

// The fog factor of depth `d` as GLSL; u_fog holds start, end, density and 1 / (end - start).
std::string FogFactor(BYTE mode, const char* d)
{
    const std::string depth(d);
    // A factor of 1 means no fog and 0 means full fog. Linear fog from 10 to 30 at depth 15 gives
    // (30 - 15) * (1 / 20) = 0.75. The result may leave 0..1, so callers clamp it.
    switch (mode) {
    case D3DFOG_EXP:
        return "exp(-" + depth + " * u_fog.z)";
    case D3DFOG_EXP2:
        return "exp(-(" + depth + " * u_fog.z) * (" + depth + " * u_fog.z))";
    }
    return "(u_fog.y - " + depth + ") * u_fog.w";
}

// A material colour from its resolved source.
const char* MaterialColour(BYTE source, const char* material)
{
    if (source == D3DMCS_COLOR1)
        return "a_diffuse";
    if (source == D3DMCS_COLOR2)
        return "a_specular";
    return material;
}

}  // namespace

// Mixes the key's fields one byte at a time, xor then multiply, so the order of the fields counts.
// Unused stages are hashed too, which works because MakePipelineKey leaves them zeroed. A field
// missing here would only cause more collisions, since operator== still compares the whole key.
size_t PipelineKeyHash::operator()(const PipelineKey& key) const
{
    // The key is plain bytes without padding holes that differ between equal keys.
    size_t hash = 1469598103934665603ull;
    const auto mix = [&](BYTE b) { hash = (hash ^ b) * 1099511628211ull; };
    for (const StageKey& stage : key.stages) {
        for (BYTE b : {stage.colorOp, stage.colorArg0, stage.colorArg1, stage.colorArg2, stage.alphaOp,
                       stage.alphaArg0, stage.alphaArg1, stage.alphaArg2, stage.resultArg, stage.texCoord})
            mix(b);
    }
    // The casts give the braced list a single element type, without which it would not compile.
    for (BYTE b : {key.stageCount, key.alphaFunc, static_cast<BYTE>(key.pretransformed),
                   static_cast<BYTE>(key.flat), static_cast<BYTE>(key.specularAdd), key.vertexFog, key.tableFog,
                   static_cast<BYTE>(key.rangeFog), static_cast<BYTE>(key.lighting), key.diffuseSource,
                   key.ambientSource, key.emissiveSource})
        mix(b);
    return hash;
}

PipelineKey MakePipelineKey(const DeviceState& state, const VertexLayout& layout)
{
    PipelineKey key;
    // The first disabled stage ends the cascade, even if later ones are enabled. Those stay
    // zeroed, so leftover state in them does not split otherwise equal keys.
    for (DWORD stage = 0; stage < kBlendStages; ++stage) {
        if (state.stageStates[stage][D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        key.stages[stage] = StageOf(state.stageStates[stage]);
        key.stageCount = static_cast<BYTE>(stage + 1);
    }
    const auto& rs = state.renderStates;
    // A test that always passes is stored as 0, the same as no test, so both share one shader.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<BYTE>(rs[D3DRS_ALPHAFUNC]);
    key.pretransformed = layout.pretransformed;
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    key.specularAdd = rs[D3DRS_SPECULARENABLE] && layout.specular >= 0;
    // Fog and lighting must stay off for these vertices: the pretransformed branch of
    // VertexShaderSource declares neither the fog outputs nor the material uniforms that they
    // would need.
    if (layout.pretransformed)
        return key;
    // Table fog wins over vertex fog.
    if (rs[D3DRS_FOGENABLE]) {
        if (IsFogMode(rs[D3DRS_FOGTABLEMODE])) {
            key.tableFog = static_cast<BYTE>(rs[D3DRS_FOGTABLEMODE]);
        } else if (IsFogMode(rs[D3DRS_FOGVERTEXMODE])) {
            key.vertexFog = static_cast<BYTE>(rs[D3DRS_FOGVERTEXMODE]);
            key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != FALSE;
        }
    }
    if (rs[D3DRS_LIGHTING]) {
        key.lighting = true;
        // A vertex colour counts only if D3DRS_COLORVERTEX is on and the layout carries it;
        // otherwise the material is used. D3DMCS_COLOR1 with layout.diffuse at -1 becomes
        // D3DMCS_MATERIAL. With lighting off the sources stay 0, so they cannot split keys.
        const auto source = [&](D3DRENDERSTATETYPE state) -> BYTE {
            const DWORD wanted = rs[state];
            if (rs[D3DRS_COLORVERTEX] && ((wanted == D3DMCS_COLOR1 && layout.diffuse >= 0) ||
                                          (wanted == D3DMCS_COLOR2 && layout.specular >= 0)))
                return static_cast<BYTE>(wanted);
            return D3DMCS_MATERIAL;
        };
        key.diffuseSource = source(D3DRS_DIFFUSEMATERIALSOURCE);
        key.ambientSource = source(D3DRS_AMBIENTMATERIALSOURCE);
        key.emissiveSource = source(D3DRS_EMISSIVEMATERIALSOURCE);
    }
    return key;
}

std::string VertexShaderSource(const PipelineKey& key)
{
    // Flat shading is an interpolation qualifier, which has to be the same on the fragment
    // shader's matching inputs.
    const char* qualifier = key.flat ? "flat " : "";
    std::string source = "#version 130\n";
    source += "in vec4 a_position;\nin vec4 a_diffuse;\nin vec4 a_specular;\n";
    source += std::string(qualifier) + "out vec4 v_diffuse;\n" + qualifier + "out vec4 v_specular;\n";
    // The copies are collected while the declarations are written, then placed inside main at the
    // end.
    std::string passTexCoords;
    for (size_t set = 0; set < kTexCoordSets; ++set) {
        if (!UsesTexCoordSet(key, set))
            continue;
        const std::string n = std::to_string(set);
        source += "in vec4 a_tex" + n + ";\nout vec2 v_tex" + n + ";\n";
        passTexCoords += "    v_tex" + n + " = a_tex" + n + ".xy;\n";
    }
    // The position's w holds the reciprocal of the clip-space w. Multiplying x, y and z by the
    // recovered w cancels the later perspective divide, while w itself keeps texture coordinates
    // perspective-correct: 0.5 gives w = 2. A zero is read as w = 1 to avoid dividing by it.
    if (key.pretransformed) {
        // Screen pixels to clip space; pixel centres lie on whole coordinates.
        source += "uniform vec4 u_screen;\n"
                  "void main() {\n"
                  "    float w = a_position.w == 0.0 ? 1.0 : 1.0 / a_position.w;\n"
                  "    gl_Position = vec4((a_position.xy * u_screen.xy + u_screen.zw) * w,"
                  " (a_position.z * 2.0 - 1.0) * w, w);\n";
    } else {
        // Direct3D clip space (row vectors, z from 0 to w) to OpenGL's, half a pixel over.
        source += "uniform mat4 u_worldViewProjection;\nuniform vec2 u_pixel;\n";
        if (key.vertexFog || key.tableFog)
            source += "uniform mat4 u_worldView;\nuniform vec4 u_fog;\n";
        if (key.vertexFog)
            source += "out float v_fog;\n";
        if (key.tableFog)
            source += "out float v_depth;\n";
        if (key.lighting)
            source += "uniform vec4 u_material[3];\nuniform vec4 u_ambient;\n";
        // y is negated, and depth 0..w becomes -w..w: z = 0.5 at w = 1 gives 0. The pixel offset
        // is scaled by w so that the divide leaves it constant on screen.
        source += "void main() {\n"
                  "    vec4 p = u_worldViewProjection * vec4(a_position.xyz, 1.0);\n"
                  "    gl_Position = vec4(p.x + p.w * u_pixel.x, p.w * u_pixel.y - p.y, 2.0 * p.z - p.w, p.w);\n";
        if (key.vertexFog || key.tableFog) {
            source += "    vec4 eye = u_worldView * vec4(a_position.xyz, 1.0);\n";
            source += key.rangeFog ? "    float d = length(eye.xyz);\n" : "    float d = eye.z;\n";
        }
        // Vertex fog is reduced to its factor here and interpolated. Table fog below passes the
        // raw distance on, and the fragment shader works out the factor per pixel.
        if (key.vertexFog)
            source += "    v_fog = clamp(" + FogFactor(key.vertexFog, "d") + ", 0.0, 1.0);\n";
        if (key.tableFog)
            source += "    v_depth = d;\n";
    }
    if (key.lighting) {
        // No lights shine: the emissive colour and the ambient light, with the diffuse alpha.
        source += "    vec4 emissive = " + std::string(MaterialColour(key.emissiveSource, "u_material[2]")) + ";\n";
        source += "    vec4 ambient = " + std::string(MaterialColour(key.ambientSource, "u_material[1]")) + ";\n";
        // The sum is clamped per channel before interpolation: emissive 0.2 with ambient light 0.5
        // on a material of 0.6 gives 0.2 + 0.3 = 0.5.
        source += "    v_diffuse = vec4(clamp(emissive.rgb + u_ambient.rgb * ambient.rgb, 0.0, 1.0), " +
                  std::string(MaterialColour(key.diffuseSource, "u_material[0]")) + ".a);\n";
        source += "    v_specular = vec4(0.0);\n";
    } else {
        source += "    v_diffuse = a_diffuse;\n    v_specular = a_specular;\n";
    }
    source += passTexCoords + "}\n";
    return source;
}

// Runs the stages in order on two registers, current and temp, then adds specular, applies fog and
// tests alpha. With no stages the pixel is the diffuse colour.
std::string FragmentShaderSource(const PipelineKey& key)
{
    const char* qualifier = key.flat ? "flat " : "";
    std::string source = "#version 130\n";
    source += std::string(qualifier) + "in vec4 v_diffuse;\n" + qualifier + "in vec4 v_specular;\n";
    // The same test as in the vertex shader, so each input declared here has its output there.
    for (size_t set = 0; set < kTexCoordSets; ++set) {
        if (UsesTexCoordSet(key, set))
            source += "in vec2 v_tex" + std::to_string(set) + ";\n";
    }
    const std::string stages = std::to_string(kBlendStages);
    source += "uniform sampler2D u_texture[" + stages + "];\nuniform vec4 u_tfactor;\nuniform vec4 u_constant[" +
              stages + "];\nuniform float u_alphaRef;\n";
    // MakePipelineKey sets at most one of the two fog modes; with both, u_fogColor would be
    // declared twice. Only table fog needs u_fog here, as v_fog already holds the finished factor.
    if (key.vertexFog)
        source += "in float v_fog;\nuniform vec4 u_fogColor;\n";
    if (key.tableFog)
        source += "in float v_depth;\nuniform vec4 u_fog;\nuniform vec4 u_fogColor;\n";
    source += "void main() {\n    vec4 current = v_diffuse;\n    vec4 temp = vec4(0.0);\n    vec4 tex;\n";
    for (size_t i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        const std::string n = std::to_string(i);
        // Sampled even when no argument names the texture, because some blend operations read
        // tex.a directly. The index is written as a literal since GLSL 1.30 wants constant indices
        // into sampler arrays.
        source += "    tex = texture(u_texture[" + n + "], v_tex" + std::to_string(stage.texCoord) + ");\n";
        const std::string color = Operation(stage.colorOp, Argument(stage.colorArg0, i), Argument(stage.colorArg1, i),
                                            Argument(stage.colorArg2, i), ".rgb");
        // A dot product as colour operation also fills alpha, and the stage's alpha operation is
        // ignored.
        std::string alpha = stage.colorOp == D3DTOP_DOTPRODUCT3
                                ? Operation(D3DTOP_DOTPRODUCT3, "", Argument(stage.colorArg1, i),
                                            Argument(stage.colorArg2, i), ".a")
                                : Operation(stage.alphaOp, Argument(stage.alphaArg0, i), Argument(stage.alphaArg1, i),
                                            Argument(stage.alphaArg2, i), ".a");
        const std::string target = (stage.resultArg & D3DTA_SELECTMASK) == D3DTA_TEMP ? "temp" : "current";
        // Colour and alpha are both worked out before the target is written, so the alpha
        // expression still sees the old current. The braces let each stage declare its own c and
        // a.
        source += "    {\n        vec3 c = " + (color.empty() ? std::string("current.rgb") : color) + ";\n";
        source += "        float a = " + (alpha.empty() ? std::string("current.a") : alpha) + ";\n";
        // Each stage saturates before the next reads it: MODULATE4X of 0.5 and 0.8 gives 1.6,
        // stored as 1.0.
        source += "        " + target + " = clamp(vec4(c, a), 0.0, 1.0);\n    }\n";
    }
    // Added before fog, so that fog covers the highlight as well.
    if (key.specularAdd)
        source += "    current.rgb = clamp(current.rgb + v_specular.rgb, 0.0, 1.0);\n";
    // Fog takes the colour towards the fog colour and leaves the alpha.
    if (key.vertexFog)
        source += "    current.rgb = mix(u_fogColor.rgb, current.rgb, v_fog);\n";
    if (key.tableFog)
        source += "    current.rgb = mix(u_fogColor.rgb, current.rgb, clamp(" + FogFactor(key.tableFog, "v_depth") +
                  ", 0.0, 1.0));\n";
    if (key.alphaFunc == D3DCMP_NEVER) {
        source += "    discard;\n";
    } else if (const char* comparison = Comparison(key.alphaFunc)) {
        // Alpha is rounded to a whole step of 0..255 so that equality tests work; u_alphaRef must
        // be on that scale. An alpha of 0.5 becomes floor(128.0) = 128 and passes GREATEREQUAL
        // against 128.
        source += "    if (!(floor(current.a * 255.0 + 0.5) " + std::string(comparison) + " u_alphaRef)) discard;\n";
    }
    source += "    gl_FragColor = current;\n}\n";
    return source;
}
