/*
 * Loads and draws the status screen's character: the full picture, a second picture behind it, and
 * a block of face, frame, badge and mark. A state function runs per frame beside a matching draw
 * function: loading leads to an opening, then to an idle state that serves requests. Other tasks
 * leave a transition mode or a new character in fields, and the states pick these up when they
 * can. A new character first appears as enlarged low pictures, which fade out as the full ones,
 * loaded in the background, are revealed.
 */
#include "Game/scrpart/StatusCharaLoad.h"

#include <algorithm>

#include "Common/DirectGraphics/Texture.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/CharaPictureLayout.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/tsubomiutility/TsuInput.h"

namespace {

constexpr LONG kOpeningMs = 400;
constexpr WORD kSlide = 80;
constexpr LONG kCrossfadeMs = 600;
constexpr float kTransitionSeconds = 0.4f;
// The second picture is cut to this many rows, both at rest and during the crossfade.
constexpr LONG kGHeightLimit = 600;
constexpr float kLowScale = 4.0f;
constexpr int kFaceX = 520;
constexpr int kFaceY = 20;
constexpr int kBadgeX = 520;
constexpr int kBadgeY = 208;
constexpr int kMarkX = 723;
constexpr int kMarkY = 273;
constexpr LONG kBadgeHeight = 121;
constexpr int kBadgeRows = 4;
constexpr int kAllRounderRow = 3;
constexpr LONG kMarkWidth = 36;
constexpr LONG kMarkHeight = 28;
constexpr int kMarkUnits = 7;
constexpr D3DCOLOR kGGrey = 0xA0A0A0;
constexpr int kDimmedGrey = 0x80;
constexpr size_t kKeyBytes = 16;
constexpr size_t kShortKeyBytes = 3;

// Both values are clamped before packing, so rounding or overshoot in a motion cannot spill into a
// neighbouring channel. Grey(255, 128) gives 0xFF808080.
D3DCOLOR Grey(const int alpha, const int grey)
{
    const D3DCOLOR g = static_cast<D3DCOLOR>(std::clamp(grey, 0, 255));
    return (static_cast<D3DCOLOR>(std::clamp(alpha, 0, 255)) << 24) | (g << 16) | (g << 8) | g;
}

int AlphaOf(const CTsuTLSquareRender& quad)
{
    return static_cast<int>(quad.param.colour >> 24);
}

// Puts a ramp at a fixed value, with its first two fields zero. The value is stored twice, once
// shifted left by 16 bits, so 255 becomes 0xFF0000, and once plain.
void SetRampValue(SLGRamp& ramp, const int value)
{
    ramp = SLGRamp{0, 0, value << 16, static_cast<WORD>(value)};
}

// The names of the character's pictures: by its key, or by the key's first three characters.
bool KeyName(char (&name)[TSU_LOAD_PATH_SIZE], const char* format, const IBaseCharaInfo& character)
{
    return ExclPictureName(name, format, character.GetSubName(), kKeyBytes);
}

bool ShortKeyName(char (&name)[TSU_LOAD_PATH_SIZE], const char* format, const IBaseCharaInfo& character)
{
    // One zeroed byte more than the key's three characters, so the key ends in a null.
    char key[kShortKeyBytes + 1] = {};
    character.GetShortKey(key);
    return ExclPictureName(name, format, key, kShortKeyBytes);
}

// The loaded picture's drawable copy in the slot; false when it did not load.
bool TakeLoaded(CZpakMulTextureLoader& loader, const char* name, TsuTextureSlot& slot, SIZE& size)
{
    // Emptied before the lookup, so on each failure the slot holds no old picture and the size is
    // zero.
    TsuReleaseTextureSlot(slot);
    size = SIZE{};
    const TsuLoadEntry* const entry = name[0] ? loader.FindEntryByName(EXCL_SCREEN_ARCHIVE, name) : nullptr;
    if (!entry || !entry->done || !entry->slot.systemTexture)
        return false;
    // Just the drawable texture is made here; the system copy stays with the loader's entry, which
    // must still exist at this point.
    if (FAILED(TsuCreateTextureCopy(&slot.videoTexture, entry->slot.systemTexture.get(), D3DFMT_UNKNOWN, name)))
        return false;
    size = entry->slot.pictureSize;
    return true;
}

// Read at once on the main thread; a picture that is not there leaves the slot empty.
HRESULT LoadNow(TsuTextureSlot& slot, const char* name)
{
    TsuReleaseTextureSlot(slot);
    if (!name[0] || !ExclPictureExists(name))
        return E_FILE_NOT_FOUND;
    slot.systemTexture = std::make_unique<CSTexture>();
    const HRESULT hr = TsuLoadTextureFromZpak(&slot.videoTexture, slot.systemTexture.get(), EXCL_SCREEN_ARCHIVE, 0,
                                              name, &slot.pictureSize);
    // A failed load may leave the slot half filled, so it is emptied again.
    if (FAILED(hr))
        TsuReleaseTextureSlot(slot);
    return hr;
}

// The texture still belongs to the loader, so a quad that uses it depends on that loader not being
// cleared. Null until the entry is done.
CTexture* LoadedPicture(const CZpakMulTextureLoader& loader, const DWORD content)
{
    const TsuLoadEntry* const entry = loader.FindEntry(EXCL_SCREEN_ARCHIVE, content);
    return entry && entry->done ? entry->slot.videoTexture : nullptr;
}

}  // namespace

CStatusCharaLoad::~CStatusCharaLoad()
{
    ReleaseAll();
}

POINT CStatusCharaLoad::FullPosition() const
{
    return CharaPictureLayout(GetPictureLayout(*character));
}

POINT CStatusCharaLoad::GPosition() const
{
    return GodBeastPictureLayout(GetGodBeastCount(*character));
}

// Entries that are already queued are skipped, so a repeated call adds no duplicates.
HRESULT CStatusCharaLoad::QueueBadges()
{
    for (const DWORD content : {EXCL_PICTURE_BADGES, EXCL_PICTURE_MARKS})
        if (!badgeLoader.FindEntry(EXCL_SCREEN_ARCHIVE, content))
            if (const HRESULT hr = badgeLoader.AddEntry(EXCL_SCREEN_ARCHIVE, content, 1); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// A picture whose name cannot be formed is left out without an error; a failure to queue one is
// returned. The caller still has to start the loader.
HRESULT CStatusCharaLoad::QueueFullPictures()
{
    char name[TSU_LOAD_PATH_SIZE];
    if (KeyName(name, "%s.png", *character))
        if (const HRESULT hr = ExclQueuePicture(pictureLoader, name); FAILED(hr))
            return hr;
    if (ShortKeyName(name, "g%s.png", *character))
        if (const HRESULT hr = ExclQueuePicture(pictureLoader, name); FAILED(hr))
            return hr;
    return S_OK;
}

// First state: queues both sets, then starts both loaders, stopping at the first failure, which
// also becomes the exit error.
HRESULT CStatusCharaLoad::QueueAll()
{
    HRESULT hr = QueueBadges();
    if (SUCCEEDED(hr))
        hr = QueueFullPictures();
    if (SUCCEEDED(hr))
        hr = badgeLoader.StartLoad();
    if (SUCCEEDED(hr))
        hr = pictureLoader.StartLoad();
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    Next(&CStatusCharaLoad::WaitLoad);
    return S_OK;
}

// The pictures are polled once the badges are done. Setup is called directly, so no frame is lost
// between the end of loading and the opening.
HRESULT CStatusCharaLoad::WaitLoad()
{
    const int badgesDone = badgeLoader.PollLoad();
    if (!badgesDone || !pictureLoader.PollLoad())
        return S_OK;
    Next(&CStatusCharaLoad::Setup);
    return Setup();
}

// Needs a finished pictureLoader. A picture that did not load leaves a null texture and an empty
// source rectangle and is no error; the face, loaded last, must succeed.
HRESULT CStatusCharaLoad::TakeFullPictures()
{
    char name[TSU_LOAD_PATH_SIZE];
    KeyName(name, "%s.png", *character);
    TakeLoaded(pictureLoader, name, fullSlot, fullSize);
    // Both copies share one texture; the opening slides them together from two sides, and later
    // draws use just the first.
    for (CTsuTLSquareRender& copy : copies) {
        copy.SetTexture(fullSlot.videoTexture);
        copy.SetSrcRectValues(0, 0, fullSize.cx, fullSize.cy);
        ExclPlace(copy, FullPosition());
    }
    ShortKeyName(name, "g%s.png", *character);
    TakeLoaded(pictureLoader, name, gSlot, gSize);
    gPicture.SetTexture(gSlot.videoTexture);
    // A second picture 800 rows high shows its top 600; a shorter one is shown whole.
    gPicture.SetSrcRectValues(0, 0, gSize.cx, std::min(gSize.cy, kGHeightLimit));
    ExclPlace(gPicture, GPosition());
    return LoadFace();
}

// Unlike the other pictures the face is required: failing to load it sets the exit error and stops
// the caller. It is read at once, so after a character change it is new while the full pictures
// are still loading.
HRESULT CStatusCharaLoad::LoadFace()
{
    char name[TSU_LOAD_PATH_SIZE];
    KeyName(name, "fc%s.png", *character);
    if (const HRESULT hr = LoadNow(faceSlot, name); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "the face \"%s\" cannot be loaded", name);
        SetExitErrorHr(SRC_LOC, E_DAMAGED_DATA);
        return E_DAMAGED_DATA;
    }
    face.SetTexture(faceSlot.videoTexture);
    face.SetSrcRectValues(0, 0, faceSlot.pictureSize.cx, faceSlot.pictureSize.cy);
    PlaceFaceBlock();
    return S_OK;
}

// Cuts frame, badge and mark from the two shared sheets by role and unit. Values outside a sheet
// hide the quad, since their rectangle would lie beyond the drawn cells.
void CStatusCharaLoad::PlaceFaceBlock()
{
    const bool allRounder = character->HasAnyFlag(CHARA_FLAG_ALL_ROUNDER);
    frame.SetTexture(LoadedPicture(badgeLoader, EXCL_PICTURE_BADGES));
    // The frames are two 256-pixel squares in the sheet's right half, the lower one for an
    // all-rounder.
    frame.SetSrcRectValues(256, allRounder ? 256 : 0, 512, allRounder ? 512 : 256);
    ExclPlace(frame, {kFaceX, kFaceY});
    ExclPlace(face, {kFaceX, kFaceY});

    // An all-rounder has a fixed row whatever the role slot says. A negative slot means no badge
    // and is not reported, whereas a slot of 4 or more is reported and hidden.
    const int row = allRounder ? kAllRounderRow : GetRoleSlot(*character);
    const bool rowShown = allRounder || row >= 0;
    const bool rowInTable = row >= 0 && row < kBadgeRows;
    if (rowShown && !rowInTable)
        ReportMessage(SRC_LOC, REPORT_WARNING, "role slot %d has no badge", row);
    badge.SetTexture(LoadedPicture(badgeLoader, EXCL_PICTURE_BADGES));
    // Row 2, for example, covers 242 to 363 down the sheet.
    badge.SetSrcRectValues(0, kBadgeHeight * row, 256, kBadgeHeight * (row + 1));
    badge.param.visible = rowShown && rowInTable;
    ExclPlace(badge, {kBadgeX, kBadgeY});

    const int unit = character->GetUnitNumber();
    const bool markShown = character->HasAnyFlag(CHARA_FLAG_IN_UNIT) && unit > 0 && rowShown;
    const bool unitInTable = unit <= kMarkUnits;
    if (markShown && (!unitInTable || !rowInTable))
        ReportMessage(SRC_LOC, REPORT_WARNING, "unit %d, slot %d has no mark", unit, row);
    mark.SetTexture(LoadedPicture(badgeLoader, EXCL_PICTURE_MARKS));
    // The role picks the column and the unit, counted from 1, the row: role 1 in unit 3 gives x 36
    // to 72 and y 56 to 84. For a hidden mark the rectangle may be meaningless, which the visible
    // flag covers.
    mark.SetSrcRectValues(kMarkWidth * row, kMarkHeight * (unit - 1), kMarkWidth * (row + 1), kMarkHeight * unit);
    mark.param.visible = markShown && unitInTable && rowInTable;
    ExclPlace(mark, {kMarkX, kMarkY});
}

// Reads the small versions at once, to be shown while the full pictures load. One that is missing
// leaves an empty slot and a null texture.
void CStatusCharaLoad::LoadLowPictures()
{
    char name[TSU_LOAD_PATH_SIZE];
    if (!KeyName(name, "%slow.png", *character) || FAILED(LoadNow(lowFullSlot, name)))
        TsuReleaseTextureSlot(lowFullSlot);
    if (!ShortKeyName(name, "g%slow.png", *character) || FAILED(LoadNow(lowGSlot, name)))
        TsuReleaseTextureSlot(lowGSlot);
    // Holds references to the quads and slots, so the loop changes the members themselves.
    const struct {
        CTsuTLSquareRender& quad;
        TsuTextureSlot& slot;
        POINT at;
    } lows[] = {{lowFull, lowFullSlot, FullPosition()}, {lowG, lowGSlot, GPosition()}};
    for (const auto& low : lows) {
        low.quad.SetTexture(low.slot.videoTexture);
        low.quad.SetSrcRectValues(0, 0, low.slot.pictureSize.cx, low.slot.pictureSize.cy);
        // Drawn at four times their size, so a 128 by 200 picture covers 512 by 800.
        low.quad.param.scaleX = low.quad.param.scaleY = kLowScale;
        // An earlier crossfade has left these quads transparent, so they must be made opaque
        // again.
        low.quad.param.colour = ExclWithAlpha(0xFFFFFF, 255);
        ExclPlace(low.quad, low.at);
    }
}

// Clears just what belongs to the full pictures. The badge loader keeps its sheets, which frame,
// badge and mark go on using during a reload, and the quads drop their textures so that none
// points at a released one.
void CStatusCharaLoad::ReleasePictures()
{
    pictureLoader.Clear();
    TsuReleaseTextureSlot(fullSlot);
    TsuReleaseTextureSlot(gSlot);
    for (CTsuTLSquareRender& copy : copies)
        copy.SetTexture(nullptr);
    gPicture.SetTexture(nullptr);
}

HRESULT CStatusCharaLoad::Setup()
{
    if (const HRESULT hr = TakeFullPictures(); FAILED(hr))
        return hr;
    SetupOpening();
    drawFunction = &CStatusCharaLoad::DrawOpening;
    Next(&CStatusCharaLoad::Opening);
    return S_OK;
}

// Everything that fades starts at alpha 0. The copies start 80 pixels to either side and come
// together in 400 ms.
void CStatusCharaLoad::SetupOpening()
{
    face.param.colour = frame.param.colour = ExclWithAlpha(0xFFFFFF, 0);
    for (int i = 0; i < 2; ++i) {
        StartLinearCounter(slide[i], kOpeningMs, kSlide, 0);
        StartLinearCounter(copyAlpha[i], kOpeningMs, 0, 255);
        copies[i].param.colour = ExclWithAlpha(0xFFFFFF, 0);
    }
    StartLinearCounter(faceAlpha, kOpeningMs, 0, 255);
    gPicture.param.colour = ExclWithAlpha(kGGrey, 0);
    SetupInterpolator(gFade, kTransitionSeconds, 0, 1, 0);
}

// Runs in two parts: until the second picture has faded in, the copies are not stepped at all, so
// their 400 ms follow its 0.4 seconds. Nonzero means the opening is still running.
int CStatusCharaLoad::StepOpening()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    const int faceRuns = StepLinearCounterSkip(faceAlpha, ExclFrameMs());
    const int gRuns = StepMotionMs(gFade, elapsed);
    gPicture.param.colour = ExclWithAlpha(kGGrey, static_cast<int>(gFade.value * 255));
    if (gRuns)
        return 1;
    int running = faceRuns;
    const POINT at = FullPosition();
    for (int i = 0; i < 2; ++i) {
        // Combined with |= rather than ||, so that each counter is stepped even when an earlier
        // one is still running.
        running |= StepLinearCounterSkip(slide[i], ExclFrameMs());
        running |= StepLinearCounterSkip(copyAlpha[i], ExclFrameMs());
        const int offset = ExclRampValue(slide[i]);
        // With the resting place at x 100 and an offset of 80 the copies stand at 180 and 20, and
        // they meet at 100.
        ExclPlace(copies[i], {i == 0 ? at.x + offset : at.x - offset, at.y});
        copies[i].param.colour = ExclWithAlpha(0xFFFFFF, ExclRampValue(copyAlpha[i]));
    }
    return running;
}

// A requested transition cuts the opening short; opened is then set at the end of that transition
// instead of here.
HRESULT CStatusCharaLoad::Opening()
{
    if (transitionMode != EXCL_TRANSITION_NONE) {
        StartTransition();
        drawFunction = &CStatusCharaLoad::DrawNormal;
        Next(&CStatusCharaLoad::Transition);
        return S_OK;
    }
    if (StepOpening())
        return S_OK;
    opened = ready = 1;
    drawFunction = &CStatusCharaLoad::DrawNormal;
    Next(&CStatusCharaLoad::Idle);
    return S_OK;
}

// A reload goes before a transition, whose mode stays stored until this state runs again. Reload
// is called directly so that its low pictures are ready in the same frame.
HRESULT CStatusCharaLoad::Idle()
{
    if (reloadRequested) {
        crossfading = 0;
        Next(&CStatusCharaLoad::Reload);
        return Reload();
    }
    if (transitionMode >= EXCL_TRANSITION_DIM && transitionMode <= EXCL_TRANSITION_SHOW_DIMMED) {
        StartTransition();
        drawFunction = &CStatusCharaLoad::DrawNormal;
        Next(&CStatusCharaLoad::Transition);
    }
    return S_OK;
}

// Takes the request out of transitionMode, so one that arrives during this transition is kept for
// Idle. The current colours are saved before the first values are applied, as the hiding modes
// fade from them.
void CStatusCharaLoad::StartTransition()
{
    mode = transitionMode;
    transitionMode = EXCL_TRANSITION_NONE;
    // A fade has to be drawn, even one that ends hidden; Transition clears the flag at the end.
    visible = 1;
    ready = 0;
    SetupInterpolator(transition, kTransitionSeconds, 0, 1, 0);
    // The first copy is kept grey in these modes, so its red byte stands for all three channels.
    savedGrey = static_cast<int>((copies[0].param.colour >> 16) & 0xFF);
    savedAlpha = AlphaOf(copies[0]);
    savedFaceAlpha = FaceAlphaValue();
    savedGAlpha = AlphaOf(gPicture);
    // An interrupted opening may have left the copies apart.
    for (CTsuTLSquareRender& copy : copies)
        ExclPlace(copy, FullPosition());
    ApplyTransition(0);
}

// Computes the colours for progress v, from 0 to 1. A mode that does not set the face or the
// second picture keeps their present alpha, as read at the top.
void CStatusCharaLoad::ApplyTransition(const float v)
{
    const int up = static_cast<int>(255 * v);
    int faceValue = FaceAlphaValue();
    int gAlpha = AlphaOf(gPicture);
    // A reference, so the cases write straight into the quad.
    D3DCOLOR& copy = copies[0].param.colour;
    switch (mode) {
    case EXCL_TRANSITION_DIM:
        // Falls from 255 to 128, while the alpha stays full.
        copy = Grey(255, 255 - static_cast<int>(127 * v));
        break;
    case EXCL_TRANSITION_BRIGHTEN:
        copy = Grey(255, 127 + static_cast<int>(128 * v));
        faceValue = gAlpha = up;
        break;
    case EXCL_TRANSITION_END:
    case EXCL_TRANSITION_HIDE:
        // Scales the saved values rather than the current ones, which would compound the fade each
        // frame. A saved alpha of 200 gives 100 halfway.
        copy = Grey(static_cast<int>(savedAlpha * (1 - v)), static_cast<int>(savedGrey * (1 - v)));
        faceValue = static_cast<int>(savedFaceAlpha * (1 - v));
        gAlpha = static_cast<int>(savedGAlpha * (1 - v));
        break;
    case EXCL_TRANSITION_SHOW:
        copy = ExclWithAlpha(0xFFFFFF, up);
        faceValue = gAlpha = up;
        break;
    case EXCL_TRANSITION_SHOW_DIMMED:
        copy = Grey(up, kDimmedGrey);
        faceValue = gAlpha = 0;
        break;
    default:
        break;
    }
    // Stored as a ramp at rest because the face block takes its alpha from faceAlpha at each draw.
    SetRampValue(faceAlpha, faceValue);
    gPicture.param.colour = ExclWithAlpha(gPicture.param.colour, gAlpha);
}

int CStatusCharaLoad::StepTransition()
{
    const int running = StepMotionMs(transition, static_cast<DWORD>(ExclFrameMs()));
    ApplyTransition(transition.value);
    return running;
}

HRESULT CStatusCharaLoad::Transition()
{
    if (StepTransition())
        return S_OK;
    // Done after the last step, so the picture is drawn until the fade has finished.
    if (mode == EXCL_TRANSITION_END || mode == EXCL_TRANSITION_HIDE)
        visible = 0;
    mode = EXCL_TRANSITION_NONE;
    ready = opened = 1;
    Next(&CStatusCharaLoad::Idle);
    return S_OK;
}

// The first part runs once per request and the polling repeats each frame. If another character is
// set while loading, the next frame drops the pending pictures and begins again with the new one.
HRESULT CStatusCharaLoad::Reload()
{
    if (reloadRequested) {
        reloadRequested = 0;
        // Must precede the queueing, as it clears the loader that the new entries go into.
        ReleasePictures();
        if (const HRESULT hr = QueueFullPictures(); FAILED(hr))
            return hr;
        if (const HRESULT hr = pictureLoader.StartLoad(); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
        if (const HRESULT hr = LoadFace(); FAILED(hr))
            return hr;
        LoadLowPictures();
        // Switched after the low pictures are in place; the full quads have no texture until the
        // crossfade takes it.
        drawFunction = &CStatusCharaLoad::DrawLow;
    }
    if (!pictureLoader.PollLoad() || !badgeLoader.PollLoad())
        return S_OK;
    crossfading = 1;
    SetupCrossfade();
    drawFunction = &CStatusCharaLoad::DrawCrossfade;
    Next(&CStatusCharaLoad::Crossfade);
    return S_OK;
}

// Taking the pictures gives the quads their full rectangles, so the heights are set to 0
// afterwards for the reveal to start from nothing.
void CStatusCharaLoad::SetupCrossfade()
{
    if (FAILED(TakeFullPictures()))
        return;
    StartLinearCounter(crossfade, kCrossfadeMs, 0, 255);
    StartLinearCounter(revealFull, kCrossfadeMs, 0, static_cast<WORD>(fullSize.cy));
    StartLinearCounter(revealG, kCrossfadeMs, 0, static_cast<WORD>(std::min(gSize.cy, kGHeightLimit)));
    copies[0].param.colour = ExclWithAlpha(0xFFFFFF, 255);
    copies[0].SetSrcRectValues(0, 0, fullSize.cx, 0);
    gPicture.SetSrcRectValues(0, 0, gSize.cx, 0);
}

// The full pictures are uncovered from the top while the low ones fade. Halfway, a picture 900
// rows high shows about 450 rows, over a low picture at about half alpha. The last step restores
// the full height.
int CStatusCharaLoad::StepCrossfade()
{
    int running = StepLinearCounterSkip(crossfade, ExclFrameMs());
    running |= StepLinearCounterSkip(revealFull, ExclFrameMs());
    running |= StepLinearCounterSkip(revealG, ExclFrameMs());
    const int lowAlpha = 255 - ExclRampValue(crossfade);
    lowFull.param.colour = ExclWithAlpha(lowFull.param.colour, lowAlpha);
    lowG.param.colour = ExclWithAlpha(lowG.param.colour, lowAlpha);
    copies[0].SetSrcRectValues(0, 0, fullSize.cx, ExclRampValue(revealFull));
    gPicture.SetSrcRectValues(0, 0, gSize.cx, ExclRampValue(revealG));
    return running;
}

// Requests that arrive meanwhile are not looked at here; they wait for Idle.
HRESULT CStatusCharaLoad::Crossfade()
{
    if (StepCrossfade())
        return S_OK;
    crossfading = 0;
    drawFunction = &CStatusCharaLoad::DrawNormal;
    Next(&CStatusCharaLoad::Idle);
    return S_OK;
}

// All four quads share one alpha, so the block fades as a unit. The array order is the draw order:
// frame, badge and mark go over the face.
HRESULT CStatusCharaLoad::DrawFaceBlock()
{
    const int alpha = FaceAlphaValue();
    for (CTsuTLSquareRender* const quad : {&face, &frame, &badge, &mark}) {
        quad->param.colour = ExclWithAlpha(quad->param.colour, alpha);
        ExclDrawQuad(*quad);
    }
    return S_OK;
}

HRESULT CStatusCharaLoad::DrawOpening()
{
    if (!visible)
        return S_OK;
    ExclDrawQuad(gPicture);
    ExclDrawQuad(copies[0]);
    ExclDrawQuad(copies[1]);
    return DrawFaceBlock();
}

HRESULT CStatusCharaLoad::DrawNormal()
{
    if (!visible)
        return S_OK;
    ExclDrawQuad(gPicture);
    ExclDrawQuad(copies[0]);
    return DrawFaceBlock();
}

HRESULT CStatusCharaLoad::DrawLow()
{
    if (!visible)
        return S_OK;
    ExclDrawQuad(lowG);
    ExclDrawQuad(lowFull);
    return DrawFaceBlock();
}

// The low pictures go first, so the uncovered rows of the full ones hide them as the reveal moves
// down.
HRESULT CStatusCharaLoad::DrawCrossfade()
{
    if (!visible)
        return S_OK;
    ExclDrawQuad(lowG);
    ExclDrawQuad(lowFull);
    ExclDrawQuad(gPicture);
    ExclDrawQuad(copies[0]);
    return DrawFaceBlock();
}

// The badge sheets are owned by their loader and go with it; the slots hold the pictures this work
// took or read itself.
void CStatusCharaLoad::ReleaseAll()
{
    badgeLoader.Clear();
    pictureLoader.Clear();
    for (TsuTextureSlot* const slot : {&fullSlot, &gSlot, &faceSlot, &lowFullSlot, &lowGSlot})
        TsuReleaseTextureSlot(*slot);
}

HRESULT TMakeStatusCharaLoad(CTaskInfo** const slot, CExclScreenManager* const manager,
                             IBaseCharaInfo* const character, CTaskInfo* const parent)
{
    // The states use the character without a null check, so a missing one is refused before the
    // task is made.
    if (!character)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPartLevel(0);
    const auto setup = [=](CStatusCharaLoad& work, CTaskInfo*) {
        work.manager = manager;
        work.character = character;
        return S_OK;
    };
    return MakeTask<CStatusCharaLoad>(SRC_LOC, slot, parent, "CStatusCharaLoad",
                                      {.release = ExclScreenRelease<CStatusCharaLoad>,
                                       .move = ExclScreenMove<CStatusCharaLoad>,
                                       .draw = ExclScreenDraw<CStatusCharaLoad>,
                                       .mvPrio = STATUS_CHARA_MV_PRIO,
                                       .drPrio = STATUS_CHARA_DR_PRIO,
                                       .show = true,
                                       .setupReport = TaskSetupReport::Plain},
                                      setup);
}

// Just stores the mode, which Opening or Idle picks up in a later step. A second call before that
// replaces the first.
HRESULT TCtrlStatusCharaLoad_SetMode(CTaskInfo* const task, const int mode)
{
    CStatusCharaLoad* const work = ExclWorkOf<CStatusCharaLoad>(task);
    if (!work)
        return E_NO_TASK;
    work->transitionMode = mode;
    return S_OK;
}

// The work keeps the pointer, so the character must outlive its use here. The old pictures stay up
// until Idle starts the reload.
HRESULT TCtrlStatusCharaLoad_SetChara(CTaskInfo* const task, IBaseCharaInfo* const character)
{
    CStatusCharaLoad* const work = ExclWorkOf<CStatusCharaLoad>(task);
    if (!work || !character)
        return E_NO_TASK;
    work->character = character;
    work->reloadRequested = 1;
    return S_OK;
}

// Gives 1 once the opening or a first transition has finished and neither a transition nor a
// crossfade is running, and 0 for a task without this work.
int TCtrlStatusCharaLoad_IsReady(CTaskInfo* const task)
{
    const CStatusCharaLoad* const work = ExclWorkOf<CStatusCharaLoad>(task);
    return work && work->opened && work->ready && !work->crossfading ? 1 : 0;
}
