/*
 * Prepares what the party window draws: skinned frames, skill name text fields, and one source
 * texture holding character names above face pictures. SetupPartyInfoDrawing must succeed first,
 * with the pictures already loaded, because the frames take their textures from them.
 * BuildPartyInfoTexts then refills one panel's slots, decoding names and copying faces into
 * work.nameSource at places fixed by the record number, panel * PARTY_WND_ROLES + role. A missing
 * name or face only leaves its part of the slot unset, while a text failure ends the build.
 */
#include <cstring>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/datachara/SkillInfo.h"
#include "Lib/app/File.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/4agUtility.h"
#include "Platform/Text/Text.h"

namespace {

constexpr LONG kNameRow = 23;
constexpr LONG kFaceWidth = 82;
constexpr LONG kFaceHeight = 51;
// Must stay below the name rows: records 0 to 5 use 6 * 23 = 138 lines, and their two rows of
// faces then cover 150 to 252.
constexpr LONG kFaceTop = 150;
constexpr int kFacesPerColumn = 10;
constexpr UINT kGlyphPage = 256;
constexpr WORD kTextSize = 18;
constexpr DWORD kFace = 3;
constexpr WORD kWeight = 400;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;
constexpr int kGodBeasts = 5;
constexpr int kSkillKinds = 5;

// One frame's skin in constant form; SetupFrame turns it into a PolyWindowSkin. The picture member
// indexes work.pictures, and the array sizes must match those of PolyWindowSkin, since they are
// copied as raw bytes.
struct SkinRow {
    UINT picture;
    LONG sizes[POLY_SOURCE_SIZE_COUNT];
    PolyWindowPart parts[POLY_PART_COUNT];
    RECT insets;
    LONG minHeight;
    UINT blend;
};

constexpr PolyWindowPart kNone{0, 0, POLY_PART_LEAVE_OUT};
// Indexed by frame number, in the same order as kFrameSizes; a frame added to one table needs its
// entry in the other.
constexpr SkinRow kSkins[PARTY_WND_FRAMES] = {
    {0,
     {367, 0, 0, 215, 0, 6},
     {kNone, kNone, {144, 57, 0}, kNone, kNone, kNone, {144, 48, 17}, kNone, kNone},
     {4, 32, 5, 6},
     -1,
     GS_BLEND_MULTI},
    {0,
     {6, 6, 35, 7, 365, 422},
     {{134, 1, 0}, {505, 1, 0}, {134, 38, 0}, {505, 38, 0}, {140, 1, 34}, {140, 38, 34}, {114, 1, 34},
      {122, 1, 34}, kNone},
     {},
     100,
     GS_BLEND_NORMAL},
    {1,
     {95, 9, 110, 0, 3, 0},
     {{1, 1, 17}, {103, 1, 17}, kNone, kNone, {100, 1, 17}, kNone, kNone, kNone, kNone},
     {},
     -1,
     GS_BLEND_NORMAL},
    {1,
     {95, 9, 200, 0, 3, 0},
     {{114, 1, 17}, {214, 1, 17}, kNone, kNone, {203, 1, 17}, kNone, kNone, kNone, kNone},
     {},
     -1,
     GS_BLEND_NORMAL},
    {1,
     {25, 12, 8, 12, 17, 10},
     {{153, 203, 17}, {195, 203, 17}, {153, 221, 17}, {195, 221, 17}, {178, 203, 17}, {178, 221, 17},
      {153, 203, 17}, {195, 203, 17}, {178, 211, 17}},
     {},
     -1,
     GS_BLEND_ADD},
    {1,
     {18, 8, 45, 0, 2, 0},
     {{114, 203, 17}, {143, 203, 17}, kNone, kNone, {143, 203, 17}, kNone, kNone, kNone, kNone},
     {},
     -1,
     GS_BLEND_ADD},
};
constexpr SIZE kFrameSizes[PARTY_WND_FRAMES] = {{377, 370}, {377, 370}, {365, 110},
                                                {365, 200}, {281, 59},  {360, 45}};
constexpr POINT kSlotVariants[3] = {{0, 0}, {0, 112}, {0, 224}};

HRESULT SetupFrame(CTWork_PartyInfoWnd& work, const int n)
{
    const SkinRow& row = kSkins[n];
    PolyWindowSkin skin{};
    std::memcpy(skin.sourceSizes, row.sizes, sizeof skin.sourceSizes);
    std::memcpy(skin.parts, row.parts, sizeof skin.parts);
    // Frame 2 alone has status variants, taken from the three offsets in kSlotVariants; the others
    // pass a null table with a count of 0.
    const bool variants = n == 2;
    skin.statusOffsets = variants ? kSlotVariants : nullptr;
    skin.statusCount = variants ? 3 : 0;
    skin.minSize = {-1, row.minHeight};
    skin.maxSize = {-1, -1};
    skin.insets = row.insets;
    skin.texture = work.pictures[row.picture];
    CPolyWindow& frame = work.frames[static_cast<size_t>(n)];
    if (const HRESULT hr = frame.SetSkin(&skin); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    frame.SetSize(kFrameSizes[n].cx, kFrameSizes[n].cy);
    if (const HRESULT hr = frame.SetBlendMode(row.blend); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT OpenNames(CPartialFile* const file)
{
    const HRESULT hr = OpenArchiveContent(file, SLG_WINDOW_ARCHIVE, PARTY_WND_NAME_PICTURES, nullptr);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", PARTY_WND_NAME_PICTURES);
    return S_OK;
}

// The name picture decoded into its row; a picture that is not there or does not fit leaves the row empty.
bool LoadName(CTWork_PartyInfoWnd& work, CPartialFile& file, const IBaseCharaInfo& character, const int record,
              RECT* const rect)
{
    const int number = GetCharaNumber(character);
    const LONG top = kNameRow * record;
    SIZE size{};
    if (number < 1 ||
        FAILED(Get4agPictureSize(file.GetHandle(), PARTY_WND_NAME_PICTURES, static_cast<UINT>(number - 1), &size)) ||
        size.cx > static_cast<LONG>(PARTY_WND_NAME_EDGE) || size.cy > kNameRow || size.cx < 2 || size.cy < 2) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "名前画像がありません : %d", number);
        return false;
    }
    // The load leaves the shared handle past the container; the next name opens it from the start again.
    ULONGLONG start = 0;
    if (FAILED(GetHandleFilePosition(file.GetHandle(), &start)))
        return false;
    const HRESULT loaded = Load4agPictureToTexture(&work.nameSource, &size, file.GetHandle(),
                                                   static_cast<UINT>(number - 1), false, 0, top, kFormatDefault,
                                                   PARTY_WND_NAME_PICTURES, nullptr, 0);
    // The position is restored before the load result is looked at, so a failed decode also leaves
    // the file ready for the next name.
    if (FAILED(SetHandleFilePosition(file.GetHandle(), start)) || FAILED(loaded))
        return false;
    *rect = {1, top + 1, size.cx - 1, top + size.cy - 1};
    return true;
}

// CopyFace moves pixels as whole DWORDs, which works only between these two 32-bit layouts; they
// differ just in whether the top byte is alpha.
bool IsFourBytes(const D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// The face cell copied into the record's place; a number past the surface's cells leaves it empty.
bool CopyFace(CTWork_PartyInfoWnd& work, const IBaseCharaInfo& character, const int record, RECT* const rect)
{
    CSSurface& faces = work.holder->face;
    const int n = GetCardNumber(character);
    // Faces run down each column before moving right: number 12 is index 11, so column 1, row 1,
    // at (82, 51).
    const LONG sourceX = (n - 1) / kFacesPerColumn * kFaceWidth;
    const LONG sourceY = (n - 1) % kFacesPerColumn * kFaceHeight;
    if (n < 1 || sourceX + kFaceWidth > static_cast<LONG>(faces.GetWidth()) ||
        sourceY + kFaceHeight > static_cast<LONG>(faces.GetHeight()) || !IsFourBytes(faces.GetFormat()) ||
        !IsFourBytes(work.nameSource.GetFormat())) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "顔画像がありません : %d", n);
        return false;
    }
    // Three faces to a row, starting one pixel in: record 4 lands in column 1 of the second row,
    // at (83, 201).
    const RECT target{1 + kFaceWidth * (record % 3), kFaceTop + kFaceHeight * (record / 3), 0, 0};
    const RECT source{sourceX, sourceY, sourceX + kFaceWidth, sourceY + kFaceHeight};
    void* from = nullptr;
    INT fromPitch = 0;
    if (FAILED(faces.LockRect(&source, D3DLOCK_READONLY, &from, &fromPitch)))
        return false;
    const RECT to{target.left, target.top, target.left + kFaceWidth, target.top + kFaceHeight};
    void* into = nullptr;
    INT intoPitch = 0;
    // The face surface is already locked here, so a failure has to unlock it before leaving.
    if (FAILED(work.nameSource.LockRect(0, &to, 0, &into, &intoPitch))) {
        faces.UnlockRect();
        return false;
    }
    // A face without alpha is opaque in the name texture.
    const DWORD opaque = faces.GetFormat() == D3DFMT_X8R8G8B8 ? 0xFF000000 : 0;
    for (LONG y = 0; y < kFaceHeight; ++y) {
        // Each lock has its own pitch in bytes, so rows are stepped on byte pointers and only then
        // read as pixels.
        const auto* const row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(from) + y * fromPitch);
        auto* const target = reinterpret_cast<DWORD*>(static_cast<BYTE*>(into) + y * intoPitch);
        for (LONG x = 0; x < kFaceWidth; ++x)
            target[x] = row[x] | opaque;
    }
    work.nameSource.UnlockRect(0);
    faces.UnlockRect();
    *rect = to;
    return true;
}

// A null slot, or one with no skill, clears the field and succeeds, so text from an earlier build
// does not stay behind.
HRESULT SetSkillText(CTextField& field, const GodBeastSkillSlot* const slot, const bool fallen)
{
    if (!slot || !slot->skill) {
        field.Clear();
        return S_OK;
    }
    // The record's field need not end in a terminator.
    char terminated[sizeof slot->skill->name + 1] = {};
    std::memcpy(terminated, slot->skill->name, sizeof slot->skill->name);
    char name[sizeof terminated] = {};
    CopyCp932(name, terminated);
    STextCharAttr attribute{};
    attribute.colour = fallen ? kGrey : kWhite;
    attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    const STextAppendInfo record{name, kFace, kTextSize, kWeight, attribute, TEXT_DEFAULT_RUN_FLAGS};
    const HRESULT hr = field.SetText(&record);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Rows the drawing takes from the record: a value outside them draws the slot or row without its strip.
void CheckRows(const IBaseCharaInfo& character, const GodBeastSkillSlot* const skill)
{
    // Only warns; the value is left as it is and the build goes on.
    if (const int g = character.GetGodBeastNumber(); g < 1 || g > kGodBeasts)
        ReportMessage(SRC_LOC, REPORT_WARNING, "神獣番号が範囲外です : %d", g);
    if (skill && skill->skill && (skill->skill->colour < 1 || skill->skill->colour > kSkillKinds))
        ReportMessage(SRC_LOC, REPORT_WARNING, "スキル属性が範囲外です : %d", skill->skill->colour);
}

bool Fallen(const IBaseCharaInfo* const character)
{
    // An empty slot does not count as fallen; HP of exactly 0 does.
    return character && character->GetHP() <= 0;
}

}  // namespace

HRESULT SetupPartyInfoDrawing(CTWork_PartyInfoWnd& work)
{
    // The page set is created before the loop because each field is added to it. The first failure
    // returns at once, leaving the earlier steps in place.
    const UINT sizes[1] = {kGlyphPage};
    if (const HRESULT hr = work.pages.Create(&g_Graphics, 1, sizes); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    for (CTextField& field : work.fields) {
        HRESULT hr = field.Init(&g_Graphics, nullptr, nullptr, 0);
        if (SUCCEEDED(hr))
            hr = work.pages.AddTextField(&field);
        if (SUCCEEDED(hr))
            hr = field.SetSize(GsUIF::ROOT_WIDTH, GsUIF::ROOT_HEIGHT);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    for (int n = 0; n < PARTY_WND_FRAMES; ++n)
        if (const HRESULT hr = SetupFrame(work, n); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT BuildPartyInfoTexts(CTWork_PartyInfoWnd& work, const int panel)
{
    const SPartyInfoParty& party = work.Party(panel);
    CPartialFile file;
    bool opened = false;
    for (int i = 0; i < PARTY_WND_ROLES; ++i) {
        const int record = panel * PARTY_WND_ROLES + i;
        PartyInfoSlot& slot = work.slots[static_cast<size_t>(record)];
        // Reset first, so a face or name that cannot be loaded this time does not keep the
        // rectangle of the previous character.
        slot = PartyInfoSlot{};
        // In single mode the one character fills every role, each showing its own selected skill
        // i, but the name is decoded for the first role only.
        slot.character = party.singleMode ? party.single : party.characters[i];
        const bool named = !party.singleMode || i == 0;
        if (slot.character) {
            slot.skill = slot.character->GetSelectedSlot(i);
            CheckRows(*slot.character, slot.skill);
            CopyFace(work, *slot.character, record, &slot.face);
            if (named) {
                // Opened on the first name needed, so a panel with no characters never touches the
                // archive. If opening fails, the next named character tries again.
                if (!opened)
                    opened = SUCCEEDED(OpenNames(&file));
                slot.named = opened && LoadName(work, file, *slot.character, record, &slot.name);
            }
        }
        // Called for empty roles too, where the null skill clears the field.
        if (const HRESULT hr = SetSkillText(work.fields[static_cast<size_t>(record)], slot.skill,
                                            Fallen(slot.character));
            FAILED(hr))
            return hr;
    }
    // The role fields of both panels come first, so the extra fields start at 2 * PARTY_WND_ROLES,
    // one for each panel. The extra character shows its selected slot 2 and is never greyed.
    CTextField& extra = work.fields[static_cast<size_t>(2 * PARTY_WND_ROLES + panel)];
    return SetSkillText(extra, party.extra ? party.extra->GetSelectedSlot(2) : nullptr, false);
}

HRESULT UploadPartyInfoNames(CTWork_PartyInfoWnd& work)
{
    // With no names texture there is nothing to update, which counts as success.
    if (!work.names)
        return S_OK;
    const HRESULT hr = work.names->Update(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

LONG PartyInfoPanelHeight(const CTWork_PartyInfoWnd& work, const int panel)
{
    // These two modes use one height whatever the panel holds; otherwise the panel's own party
    // decides, 396 with a second side and 370 without.
    if (work.mode == PARTY_WND_MODE_CHOOSE || work.mode == PARTY_WND_MODE_BATTLE)
        return 463;
    return work.Party(panel).secondSide ? 396 : 370;
}
