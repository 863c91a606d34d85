/*
 * Plays one composition as a self-contained effect on top of the shared object, texture and sound
 * pools. Startup creates the pools if they do not exist yet and must come before a file is opened;
 * the last player destroyed frees them. Opening a file hangs the player's root under the shared
 * root, after which Update moves the time line, object tree and camera shake on by a frame and
 * Draw sets its render states and draws. Position and scale are remembered so that Rewind can put
 * them back after a reset.
 */
#include "Game/battlepart/EsoPlayer.h"

#include <memory>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/battlepart/EsoCamera.h"

namespace {

// These own the memory, while g_EsoShared only holds plain pointers to it, so the pointers are
// cleared before the arrays are freed.
std::unique_ptr<CTest3DObject[]> s_objects;
std::unique_ptr<CTestTexture[]> s_textures;
std::unique_ptr<EsoSoundEntry[]> s_sounds;

}  // namespace

CEsoPlayer::CEsoPlayer()
{
    ++g_EsoShared.playerCount;
}

CEsoPlayer::~CEsoPlayer()
{
    // The player's file is released while the shared pools still exist, whether or not this is the
    // last player.
    FileRelease();
    if (--g_EsoShared.playerCount > 0)
        return;
    // The other players' objects are gone; this one's go with the pool.
    ClearEsoSharedPools();
    s_objects.reset();
    s_textures.reset();
    s_sounds.reset();
    g_EsoShared.initialised = false;
}

void CEsoPlayer::Startup()
{
    if (!s_objects)
        s_objects = std::make_unique<CTest3DObject[]>(ESO_OBJECT_POOL_SIZE);
    if (!s_textures)
        s_textures = std::make_unique<CTestTexture[]>(ESO_TEXTURE_POOL_SIZE);
    if (!s_sounds)
        s_sounds = std::make_unique<EsoSoundEntry[]>(ESO_SOUND_TABLE_SIZE);
    if (!g_EsoShared.initialised) {
        // The order matters: InitEsoPlayerGlobals clears the root that SetEsoSharedPools then
        // sets, and InitEsoObjectPool needs the object pointer. Initialising also restores the
        // default paths, so a SetFilePath made before the first Startup is lost.
        InitEsoPlayerGlobals();
        SetEsoSharedPools(s_objects.get(), s_textures.get(), s_sounds.get(), false);
        InitEsoObjectPool();
        g_EsoShared.initialised = true;
    }
    ResetObjects();
    for (int i = 0; i < 3; ++i) {
        m_position[i] = 0;
        m_scale[i] = 1;
    }
    SetPosition(0, 0, 0);
    SetScale(1, 1, 1);
    m_finished = false;
}

// The paths are shared by all players, so a change affects later loads of each of them. Null gives
// an empty path, not the default one.
void CEsoPlayer::SetFilePath(LPCSTR pictureArchive, LPCSTR effectFolder)
{
    g_EsoShared.pictureArchive = pictureArchive ? pictureArchive : "";
    g_EsoShared.effectFolder = effectFolder ? effectFolder : "";
}

void CEsoPlayer::LinkRoot()
{
    if (GetRoot() && g_EsoShared.root)
        GetRoot()->SetBaseObject(g_EsoShared.root, 0, true);
}

// The objects are reset before the file is read, so a failed read returns -1 with the previous
// state already gone.
int CEsoPlayer::Open(LPCSTR fileName, LPCSTR compositionName)
{
    ResetObjects();
    if (FileRead(fileName, compositionName) != 0)
        return -1;
    LinkRoot();
    SetPlaying(true);
    m_finished = false;
    return 0;
}

int CEsoPlayer::OpenEffect(LPCSTR pictureArchive, LPCSTR effectFolder, LPCSTR fileName, LPCSTR compositionName)
{
    SetFilePath(pictureArchive, effectFolder);
    return Open(fileName, compositionName);
}

// The value is stored even when there is no root yet; Rewind applies it again later.
void CEsoPlayer::SetPosition(float x, float y, float z)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    if (GetRoot())
        GetRoot()->Matrix().SetPosition(x, y, z);
}

void CEsoPlayer::SetScale(float x, float y, float z)
{
    m_scale[0] = x;
    m_scale[1] = y;
    m_scale[2] = z;
    if (GetRoot())
        GetRoot()->Matrix().SetScale(x, y, z);
}

// The tree is updated after the time line so that it picks up this frame's changes. Once set,
// m_finished stays true until Startup, Open or Rewind clears it.
bool CEsoPlayer::Update()
{
    AdvanceTimeline();
    if (IsAllDone())
        m_finished = true;
    CTest3DObject::UpdateTree(g_EsoShared.root);
    StepEsoCameraShake();
    return m_finished;
}

void CEsoPlayer::Draw()
{
    UpdateEsoCameraPosition();
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // With a reference of 0 and the GREATER test, fully transparent pixels are dropped and do not
    // write depth either.
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    device->SetFVF(ESO_VERTEX_FVF);
    DrawAll();
}

void CEsoPlayer::Rewind()
{
    // The reset comes first; the link, position and scale are then applied again to the root.
    ResetObjects();
    LinkRoot();
    SetPosition(m_position[0], m_position[1], m_position[2]);
    SetScale(m_scale[0], m_scale[1], m_scale[2]);
    m_finished = false;
    SetPlaying(true);
}

void CEsoPlayer::Close()
{
    FileRelease();
}

std::unique_ptr<IEffectAnimationPlayer> MakeEffectAnimationPlayer()
{
    auto player = std::make_unique<CEsoPlayer>();
    player->Startup();
    return player;
}
