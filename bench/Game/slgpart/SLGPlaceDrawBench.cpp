// One frame of the place drawing over a generated map of 30 places and 40
// routes, a quarter of them blocked: the marker on every place and blocked
// route, then both trail passes, for each trail style; beside it the same
// triangles and lines drawn with plain OpenGL from one streamed buffer. The dot
// style draws one quad per dot. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "Common/AppFolders.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/sazamiutility/SceneCameraBlock.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Platform/Kernel/HostPath.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Platform/D3D9/GlReference.h"
#include "fixtures/MapWriter.h"
#include "fixtures/PlaceMarkerScene.h"

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kColumns = 6;
constexpr int kRows = 5;
// The grid offers 25 links along the rows and 24 between them, 49 in all, so this limit is reached
// and cuts the last ones off.
constexpr int kRoutes = 40;
constexpr float kSpacing = 60.0f;
// Points between the two ends of a route; with the ends a trail has 10. BuildGeometry reads
// trail[5], so this must not fall below 4.
constexpr int kPathPoints = 8;
const D3DXVECTOR3 kEye{150, 420, -260};
// The middle of the grid, which spans 0 to 300 in x and 0 to 240 in z.
const D3DXVECTOR3 kTarget{150, 0, 120};
// The eye moves a little every frame, so that no frame repeats the one before it.
constexpr float kDrift = 0.01f;

// Every fourth route blocked, every third of the others of the second kind.
DWORD RouteWord(const int n)
{
    // Tested first, so a number divisible by both is blocked: 3 gives the second kind, 12 gives
    // blocked.
    if (n % 4 == 0)
        return SLG_ROUTE_BLOCKED;
    return n % 3 == 0 ? SLG_ROUTE_KIND : 0;
}

// Both scenes build from this one function, which uses no random input, so the device and OpenGL
// sides draw the same map.
MapDesc BenchMap()
{
    MapDesc map = MapDesc::WithPlaces(kColumns * kRows);
    // Places are numbered row by row: place 8 is column 2, row 1, at x 120 and z 60.
    for (int i = 0; i < kColumns * kRows; ++i) {
        map.points[static_cast<size_t>(i)].position[0] = kSpacing * static_cast<float>(i % kColumns);
        map.points[static_cast<size_t>(i)].position[2] = kSpacing * static_cast<float>(i / kColumns);
    }
    int routes = 0;
    for (int i = 0; i < kColumns * kRows && routes < kRoutes; ++i) {
        const WORD place = static_cast<WORD>(i);
        // A place in the last column has no right-hand neighbour; without the test place 5 would
        // be joined to place 6 at the far end of the next row.
        if (i % kColumns + 1 < kColumns && routes < kRoutes)
            map.Link(place, static_cast<WORD>(i + 1), RouteWord(routes++));
        // The limit is tested again because the link above may have used the last number. That
        // happens at place 21: its right-hand link is number 39 and its link to place 27 is left
        // out.
        if (i + kColumns < kColumns * kRows && routes < kRoutes)
            map.Link(place, static_cast<WORD>(i + kColumns), RouteWord(routes++));
    }
    // Adds the inner points at t = 1/9 to 8/9 as flat x, y, z triples, rising in an arc of at most
    // 2 units. The ends are left out because TrailOf supplies them.
    for (MapRouteDesc& route : map.routes) {
        const float* const a = map.points[route.a].position;
        const float* const b = map.points[route.b].position;
        for (int k = 1; k <= kPathPoints; ++k) {
            const float t = static_cast<float>(k) / (kPathPoints + 1);
            route.path.insert(route.path.end(), {a[0] + (b[0] - a[0]) * t, 2.0f * std::sin(3.0f * t),
                                                 a[2] + (b[2] - a[2]) * t});
        }
    }
    return map;
}

// The archive is written on the first call and the same folder returned afterwards, so the scenes
// of all styles share it.
const std::filesystem::path& DataFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "hoshizue-placedrawbench";
        // The name "map.wed" has to match the one DeviceScene opens.
        const std::vector<ZpakContent> contents = {{"map.wed", MapSceneFile(BenchMap())},
                                                   {"placePoint.wed", PlaceMarkerSceneBytes(16)},
                                                   {"placePoint0000.4ag", PlaceMarkerPictureSet()}};
        WriteBenchFile(made / "WED.arc", BuildZpak(contents).main.bytes);
        return made;
    }();
    return folder;
}

// The view depends on the frame number alone, so frame n looks the same in both scenes. The device
// member is left for the caller to set.
SceneCameraBlock BenchCamera(const int frame)
{
    SceneCameraBlock camera;
    InitCameraMatrices(camera);
    camera.eye = kEye;
    // Wraps every 1000 frames to keep the eye near its start: frame 1 is at x 150.01, frame 999 at
    // 159.99 and frame 1000 back at 150.
    camera.eye.x += kDrift * static_cast<float>(frame % 1000);
    camera.target = kTarget;
    camera.nearPlane = 10;
    camera.farPlane = 4000;
    // Comes after the eye and target are set, since the view is made from them.
    ApplySceneView(camera);
    return camera;
}

// Draws through the game's own place and trail functions. The place list and the application
// folder are process-wide, so the constructor fills them and the destructor empties them for the
// next style's scene.
template <int Style>
class DeviceScene {
public:
    DeviceScene() : m_graphics("SLGPlaceDrawBench", kWidth, kHeight)
    {
        if (!m_graphics.Ready())
            return;
        // Must precede the OpenFile calls below, which look for their archive in this folder.
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(DataFolder().string() + "/").c_str());
        CRenderScene map;
        m_camera = BenchCamera(0);
        m_camera.device = g_Graphics.GetDevice();
        CSLGScene& markers = m_work.scenePoint;
        // The chain stops at the first failure and leaves the scene not ready. Its order matters:
        // the place list needs the loaded map points, the marker textures need the opened scene,
        // and the screen positions need the camera.
        m_ready = SUCCEEDED(map.OpenFile("WED.arc", "map.wed")) && SUCCEEDED(map.LoadMapPoints()) &&
                  SUCCEEDED(g_SLGPlaceCtrl.MakePlaceList(map)) && SUCCEEDED(SLGSetDefaultFilter(&markers.Scene())) &&
                  SUCCEEDED(markers.OpenFile(SLG_SCENE_ARCHIVE, SLG_PLACE_MARKER_SCENE)) &&
                  SUCCEEDED(markers.LoadObjects()) && SUCCEEDED(markers.LoadTextures(TRUE)) &&
                  SUCCEEDED(markers.UpdateTexture()) && SUCCEEDED(ApplySceneCamera(m_camera)) &&
                  SUCCEEDED(g_SLGPlaceCtrl.CalcScreenPositions(&m_camera));
        m_work.trailStyle = SLGTrailDrawerOfStyle(Style);
    }
    ~DeviceScene()
    {
        // This body runs before the members are destroyed, so the marker scene and the state block
        // are released while m_graphics still exists.
        m_work.scenePoint.Release();
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
        ReleaseSceneStateBlock();
        SetAppFolder(AppFolder::HdData, "");
    }
    DeviceScene(const DeviceScene&) = delete;
    DeviceScene& operator=(const DeviceScene&) = delete;

    bool Ready() const { return m_ready; }
    void Frame()
    {
        // Counts up before use, so the first frame drawn is number 1, as in GlScene. The camera is
        // a new block each time, hence the device is set again.
        m_camera = BenchCamera(++m_frame);
        m_camera.device = g_Graphics.GetDevice();
        BenchGraphics::DrawFrame([&] {
            IDirect3DDevice9* const device = g_Graphics.GetDevice();
            ApplySceneCamera(m_camera);
            benchmark::DoNotOptimize(DrawPlace(device, m_work));
            benchmark::DoNotOptimize(DrawNodeLine(device, m_work.trailStyle));
        });
    }

private:
    // Declared first, so it is built before the marker scene in m_work and destroyed after it.
    BenchGraphics m_graphics;
    CWork_PlaceDraw m_work;
    SceneCameraBlock m_camera{};
    int m_frame = 0;
    bool m_ready = false;
};

// What the layer draws, as world-space vertices: the markers' triangles, then each pass's trail.
struct Geometry {
    // Six vertices per marker; 30 places and 10 blocked routes make 240.
    std::vector<SLGTrailVertex> markers;
    std::vector<SLGTrailVertex> trails;
    // Says whether the trail vertices are pairs for GL_LINES or triples for GL_TRIANGLES.
    bool lines = false;
};

// Expects the corners as top left, top right, bottom left, bottom right. The two triangles share
// the edge from 1 to 2 and wind the same way.
void AddQuad(std::vector<SLGTrailVertex>& out, const SLGTrailVertex (&corners)[4])
{
    for (const int i : {2, 1, 0, 3, 1, 2})
        out.push_back(corners[i]);
}

// An upright picture 8 wide and 12 high whose bottom edge is centred on the point; it keeps facing
// along z and does not turn to the camera.
void AddMarker(std::vector<SLGTrailVertex>& out, const float x, const float y, const float z)
{
    const SLGTrailVertex corners[4] = {{x - 4, y + 12, z, 0xFFFFFFFF, 0, 0},
                                       {x + 4, y + 12, z, 0xFFFFFFFF, 1, 0},
                                       {x - 4, y, z, 0xFFFFFFFF, 0, 1},
                                       {x + 4, y, z, 0xFFFFFFFF, 1, 1}};
    AddQuad(out, corners);
}

// Joins start, inner points and end into one line. The path length must be a multiple of three, as
// BenchMap makes it.
std::vector<D3DXVECTOR3> TrailOf(const MapDesc& map, const MapRouteDesc& route)
{
    std::vector<D3DXVECTOR3> trail;
    const float* const a = map.points[route.a].position;
    const float* const b = map.points[route.b].position;
    trail.emplace_back(a[0], a[1], a[2]);
    for (size_t k = 0; k < route.path.size(); k += 3)
        trail.emplace_back(route.path[k], route.path[k + 1], route.path[k + 2]);
    trail.emplace_back(b[0], b[1], b[2]);
    return trail;
}

// Neighbouring points must not coincide for style 1, which divides by the segment length; the
// points from BenchMap are well apart.
void AddTrail(std::vector<SLGTrailVertex>& out, const std::vector<D3DXVECTOR3>& trail, const int style)
{
    for (size_t k = 0; k + 1 < trail.size(); ++k) {
        const D3DXVECTOR3& p = trail[k];
        const D3DXVECTOR3& q = trail[k + 1];
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        const float dz = q.z - p.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Each segment brings its own two ends, so inner points appear twice: 9 segments give 18
        // vertices per route.
        if (style == 2) {
            out.push_back({p.x, p.y, p.z, SLG_TRAIL_COLOUR, 0, 0});
            out.push_back({q.x, q.y, q.z, SLG_TRAIL_COLOUR, 0, 0});
        } else if (style == 1) {
            // Half the width of the band. (-nz, nx) is the segment's direction turned a quarter in
            // the ground plane, so the band spreads sideways and takes its height from the two
            // ends.
            const float w = 4.2426405f;
            const float nx = dx / length * w;
            const float nz = dz / length * w;
            const SLGTrailVertex band[4] = {{p.x - nz, p.y, p.z + nx, 0xFFFFFFFF, 0, 1},
                                            {q.x - nz, q.y, q.z + nx, 0xFFFFFFFF, 1, 1},
                                            {p.x + nz, p.y, p.z - nx, 0xFFFFFFFF, 0, 0},
                                            {q.x + nz, q.y, q.z - nx, 0xFFFFFFFF, 1, 0}};
            // The same band is added three times, so a segment costs 18 vertices and is blended
            // three times in each pass.
            for (int cap = 0; cap < 3; ++cap)
                AddQuad(out, band);
        } else {
            // One dot for each full 2 units and one more: a segment 6.7 long gets 4, at t = 0,
            // 0.25, 0.5 and 0.75. The far end is left to the next segment's first dot, so no joint
            // gets two.
            const int dots = 1 + static_cast<int>(length / 2.0f);
            for (int j = 0; j < dots; ++j) {
                const float t = static_cast<float>(j) / static_cast<float>(dots);
                const float x = p.x + dx * t;
                const float y = p.y + dy * t;
                const float z = p.z + dz * t;
                const float s = 3.5355339f;
                const SLGTrailVertex quad[4] = {{x - s, y + s, z, 0xFFFFFFFF, 0, 0},
                                                {x + s, y + s, z, 0xFFFFFFFF, 1, 0},
                                                {x - s, y - s, z, 0xFFFFFFFF, 0, 1},
                                                {x + s, y - s, z, 0xFFFFFFFF, 1, 1}};
                AddQuad(out, quad);
            }
        }
    }
}

Geometry BuildGeometry(const int style)
{
    const MapDesc map = BenchMap();
    Geometry geometry;
    geometry.lines = style == 2;
    for (const MapPointDesc& point : map.points)
        AddMarker(geometry.markers, point.position[0], point.position[1], point.position[2]);
    for (const MapRouteDesc& route : map.routes) {
        const std::vector<D3DXVECTOR3> trail = TrailOf(map, route);
        // A blocked route gets a marker at its fifth inner point, 5/9 of the way along, and keeps
        // its trail as well.
        if (route.word & SLG_ROUTE_BLOCKED)
            AddMarker(geometry.markers, trail[5].x, trail[5].y, trail[5].z);
        AddTrail(geometry.trails, trail, style);
    }
    return geometry;
}

// Replays vertices computed once in the constructor, so a frame costs the upload and three draw
// calls, with no geometry work.
template <int Style>
class GlScene {
public:
    GlScene() : m_gl("SLGPlaceDrawBenchGl", kWidth, kHeight), m_geometry(BuildGeometry(Style))
    {
        if (!m_gl.Ready())
            return;
        // Direct3D clip depth runs from 0 to w and OpenGL's from -w to w, so 2z - w carries one to
        // the other. The colour arrives as blue, green, red, alpha bytes and is swizzled back.
        m_program = m_gl.MakeProgram(
            "#version 130\n"
            "in vec3 a_position;\nin vec4 a_colour;\nin vec2 a_tex;\n"
            "uniform mat4 u_viewProjection;\n"
            "out vec4 v_colour;\nout vec2 v_tex;\n"
            "void main() {\n"
            "    vec4 clip = u_viewProjection * vec4(a_position, 1.0);\n"
            "    gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);\n"
            "    v_colour = a_colour.bgra;\n    v_tex = a_tex;\n}\n",
            "#version 130\n"
            "in vec4 v_colour;\nin vec2 v_tex;\nuniform sampler2D u_texture;\nuniform float u_textured;\n"
            "void main() {\n"
            "    vec4 c = mix(vec4(1.0), texture(u_texture, v_tex), u_textured) * v_colour;\n"
            "    if (c.a < 16.0 / 255.0) discard;\n"
            "    gl_FragColor = c;\n}\n",
            {"a_position", "a_colour", "a_tex"});
        m_viewProjection = glGetUniformLocation(m_program, "u_viewProjection");
        m_textured = glGetUniformLocation(m_program, "u_textured");
        m_texture = GlReference::Texture(8, 7);
        glGenBuffers(1, &m_buffer);
    }
    ~GlScene()
    {
        if (!m_gl.Ready())
            return;
        // Another scene's context may be current by now, and the deletions must reach this one.
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_buffer);
        glDeleteTextures(1, &m_texture);
    }
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    // The markers with depth writes, then the trails twice without: blended normally, then added.
    void Frame()
    {
        m_gl.BeginClearedFrame();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(m_program);
        const SceneCameraBlock camera = BenchCamera(++m_frame);
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, camera.fieldOfView, camera.aspect, camera.nearPlane, camera.farPlane);
        D3DXMATRIX viewProjection;
        D3DXMatrixMultiply(&viewProjection, &camera.view, &projection);
        // Direct3D matrices are stored by rows for row vectors. Passed untransposed, the rows are
        // read as columns, which is what the shader's matrix-times-vector order needs.
        glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, &viewProjection._11);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        const std::vector<SLGTrailVertex>& markers = m_geometry.markers;
        const std::vector<SLGTrailVertex>& trails = m_geometry.trails;
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        // Asks for new storage each frame, so the driver need not wait for draws still using the
        // old one; the two uploads then fill it, markers first.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((markers.size() + trails.size()) * sizeof(SLGTrailVertex)),
                     nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(markers.size() * sizeof(SLGTrailVertex)),
                        markers.data());
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(markers.size() * sizeof(SLGTrailVertex)),
                        static_cast<GLsizeiptr>(trails.size() * sizeof(SLGTrailVertex)), trails.data());
        GlReference::Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(SLGTrailVertex), 0);
        GlReference::Attribute(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SLGTrailVertex),
                               offsetof(SLGTrailVertex, colour));
        GlReference::Attribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(SLGTrailVertex), offsetof(SLGTrailVertex, u));
        glUniform1f(m_textured, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(markers.size()));
        // Trails are still tested against the markers' depth but write none, so overlapping pieces
        // and the second pass do not hide one another.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glUniform1f(m_textured, 0.0f);
        // Lines use ordinary blending in both passes; dots and ribbons add their colour in the
        // second. Trails start at vertex markers.size(), matching the byte offset of their upload.
        for (const GLenum destination : {GLenum{GL_ONE_MINUS_SRC_ALPHA}, GLenum{GL_ONE}}) {
            glBlendFunc(GL_SRC_ALPHA, m_geometry.lines ? GL_ONE_MINUS_SRC_ALPHA : destination);
            glDrawArrays(m_geometry.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLint>(markers.size()),
                         static_cast<GLsizei>(trails.size()));
        }
        // Depth clears obey this mask, so leaving it off would keep this frame's depth in the next
        // one.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    GlReference m_gl;
    Geometry m_geometry;
    GLuint m_program = 0;
    GLint m_viewProjection = -1;
    GLint m_textured = -1;
    int m_frame = 0;
    GLuint m_texture = 0;
    GLuint m_buffer = 0;
};

// The style number must mean the same to SLGTrailDrawerOfStyle and AddTrail, or a pair would
// compare different trails: 0 is dots, 1 ribbons and 2 lines.
[[maybe_unused]] const auto* const kDots = SceneFrameBenchmark<DeviceScene<0>>("BM_PlaceDrawDots");
[[maybe_unused]] const auto* const kDotsGl = SceneFrameBenchmark<GlScene<0>>("BM_PlaceDrawDotsPlainGl");
[[maybe_unused]] const auto* const kRibbons = SceneFrameBenchmark<DeviceScene<1>>("BM_PlaceDrawRibbons");
[[maybe_unused]] const auto* const kRibbonsGl = SceneFrameBenchmark<GlScene<1>>("BM_PlaceDrawRibbonsPlainGl");
[[maybe_unused]] const auto* const kLines = SceneFrameBenchmark<DeviceScene<2>>("BM_PlaceDrawLines");
[[maybe_unused]] const auto* const kLinesGl = SceneFrameBenchmark<GlScene<2>>("BM_PlaceDrawLinesPlainGl");

}  // namespace
