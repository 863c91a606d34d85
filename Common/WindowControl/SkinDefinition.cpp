// The statements of the skin definition file: the tables the definition-file
// parser walks and the handlers that fill the skin records.

#include <cstdarg>
#include <cstring>

#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Lib/app/GameResult.h"
#include "Lib/user/DefFileFormA.h"
#include "Platform/Window/MessageBox.h"

namespace AdvWindow {

namespace {

// Bounds of a signed 16-bit value. Many results are stored in SHORT fields, so testing against
// these first keeps the later casts from changing the number.
constexpr LONG kValueMax = 32767;
constexpr LONG kValueMin = -32768;
// Applied when a block opens. The face and weight repeat the "Default" entries of kFontFaces and
// kFontWeights, so leaving the statement out and writing Default give the same result; change both
// together.
constexpr SHORT kDefaultFontFace = 2;
constexpr SHORT kDefaultFontWeight = 600;
constexpr SHORT kDefaultIconInterval = 100;

// One keyword of the definition language and the number stored for it. The tables are separate, so
// the same word can mean different things: Center is 0x39 for characters and SKIN_ALIGN_CENTER for
// margins.
struct WordValue {
    const char* word;
    LONG value;
};

// These values are bits, combined with OR when a statement names several: NameExist FaceExist
// gives 3.
const WordValue kSkinOptions[] = {{"NameExist", 1}, {"FaceExist", 2}};
const WordValue kFontFaces[] = {{"Default", 2}, {"Gothic", 0}, {"Mincho", 2}};
const WordValue kFontWeights[] = {{"Default", 600}, {"DontCare", 0},  {"Thin", 100},     {"ExtraLight", 200},
                                  {"Light", 300},   {"Normal", 400},  {"Medium", 500},   {"SemiBold", 600},
                                  {"Bold", 700},    {"ExtraBold", 800}, {"Heavy", 900}};
const WordValue kCharAlignments[] = {{"Start", 0x38}, {"Center", 0x39}, {"End", 0x3A}, {"Distribute", 0x3B}};
const WordValue kAlignments[] = {{"Begin", SKIN_ALIGN_BEGIN}, {"Center", SKIN_ALIGN_CENTER}, {"End", SKIN_ALIGN_END}};
const WordValue kOpacities[] = {{"Base", SKIN_OPACITY_BASE}, {"Frame", SKIN_OPACITY_FRAME}};
const WordValue kBlends[] = {{"Normal", 0}, {"Add", 1}, {"Sub", 2}, {"Multi", 3}};
// OnPart joins one horizontal and one vertical value with OR into a single field. A new sizing
// must therefore not share bits with the other axis; Fixed is the same constant in both tables.
const WordValue kHorizontalSizings[] = {
    {"Fixed", SKIN_SIZING_FIXED}, {"Stretch", SKIN_SIZING_STRETCH}, {"Wrap", SKIN_SIZING_WRAP}};
const WordValue kVerticalSizings[] = {
    {"Fixed", SKIN_SIZING_FIXED}, {"Stretch", SKIN_SIZING_V_STRETCH}, {"Wrap", SKIN_SIZING_V_WRAP}};
// Kinds of the hidden set follow those of the normal set.
const WordValue kWaitIconKinds[] = {
    {"Push", 0},        {"Break", 1},        {"PageEnd", 2},        {"Auto", 3},        {"Skip", 4},
    {"Fast", 5},        {"Voice", 6},        {"HiddenPush", 7},     {"HiddenBreak", 8}, {"HiddenPageEnd", 9},
    {"HiddenAuto", 10}, {"HiddenSkip", 11},  {"HiddenFast", 12},    {"HiddenVoice", 13}};
// HLeft and VTop are 0, so writing them adds no bit; they are what an icon has when no other word
// of that axis is given.
const WordValue kWaitIconOptions[] = {
    {"Screen", WAIT_ICON_SCREEN}, {"Window", WAIT_ICON_WINDOW},     {"TextEnd", WAIT_ICON_TEXT_END},
    {"HLeft", 0},                 {"HCenter", WAIT_ICON_HCENTER},   {"HRight", WAIT_ICON_HRIGHT},
    {"VTop", 0},                  {"VCenter", WAIT_ICON_VCENTER},   {"VBottom", WAIT_ICON_VBOTTOM}};

// Case-sensitive search. On a miss *value is left as it was, so callers have to act on the
// returned flag and not on the value.
template <size_t N>
bool Lookup(const WordValue (&table)[N], const char* word, LONG* value)
{
    for (const WordValue& entry : table) {
        if (std::strcmp(entry.word, word) == 0) {
            *value = entry.value;
            return true;
        }
    }
    return false;
}

// A bad value: its message, and the load ends as damaged data.
[[gnu::format(printf, 2, 3)]] HRESULT Invalid(const SourceLocation& where, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugMessageBoxV(where, nullptr, MB_OK, nullptr, format, arguments);
    va_end(arguments);
    return E_DAMAGED_DATA;
}

const char* Keyword(const DefStatement& statement)
{
    return statement.tokens.empty() ? "" : statement.tokens[0].text;
}

// Token 0 is the keyword, so the arguments start at 1. There is no range check: a handler may ask
// for no more tokens than the argument pattern in its table row has letters, for example up to 4
// for "nnii".
const char* Word(const DefStatement& statement, size_t k)
{
    return statement.tokens[k].text;
}

LONG Number(const DefStatement& statement, size_t k)
{
    return static_cast<LONG>(ParseDefNumber(statement.tokens[k].text));
}

// Positions, sizes and offsets, from token `first` on: in the 16-bit range, so
// that the sums the windows make of them stay in range.
HRESULT ReadCoordinates(const DefStatement& statement, size_t first, size_t count, LONG* values)
{
    // A value is stored before it is tested, so on failure the target holds the offending number
    // and the ones after it are not filled. With the limits -32768 to 32767, 32768 is refused.
    for (size_t k = 0; k < count; ++k) {
        values[k] = Number(statement, first + k);
        if (values[k] < kValueMin || values[k] > kValueMax)
            return Invalid(SRC_LOC, "%s : 無効な値です。", Keyword(statement));
    }
    return S_OK;
}

HRESULT ReadSize(const DefStatement& statement, SIZE* size)
{
    // Read into a temporary so that the caller's size changes only when both numbers are good.
    LONG values[2] = {};
    const HRESULT hr = ReadCoordinates(statement, 1, 2, values);
    if (SUCCEEDED(hr))
        *size = SIZE{values[0], values[1]};
    return hr;
}

HRESULT ReadPoint(const DefStatement& statement, POINT* point)
{
    LONG values[2] = {};
    const HRESULT hr = ReadCoordinates(statement, 1, 2, values);
    if (SUCCEEDED(hr))
        *point = POINT{values[0], values[1]};
    return hr;
}

// Handlers reach the database through the parser's user value.
using Body = HRESULT (*)(CSkinDatabase& database, SkinParseState& state, const DefStatement& statement);

// Adapts a typed handler body to the parser's callback signature. Load passes the database as the
// user value; the parse state is fetched from it on every call, and without one the statement
// fails before the body runs. The body is a template argument, so each one becomes a distinct
// function that a table row can point to.
template <Body body>
HRESULT Handler(const DefStatement& statement, UINT, void* user)
{
    auto* const database = static_cast<CSkinDatabase*>(user);
    SkinParseState* const state = database ? database->ParseState() : nullptr;
    if (!state)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return body(*database, *state, statement);
}

// ---- Skin ----

HRESULT OnSkin(CSkinDatabase& database, SkinParseState& state, const DefStatement& statement)
{
    const char* name = Word(statement, 1);
    // CreateSkin refuses a long or used name too, but returns null without telling the cases
    // apart; testing here lets a duplicate show its own message.
    if (std::strlen(name) > SKIN_NAME_MAX)
        return ReportError(SRC_LOC, E_FAIL);
    if (database.FindSkin(name, nullptr) >= 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr, "%s : 既に定義されています。", Keyword(statement));
        return E_FAIL;
    }
    CSkinInfo* const skin = database.CreateSkin(name);
    if (!skin)
        return E_FAIL;
    // From here on the statements inside the block write into this skin. Its marks start empty, so
    // that an ImageSet or a window given in the previous skin does not count as a repeat.
    state.skin = skin;
    state.skinMarks = 0;
    return S_OK;
}

HRESULT OnSkinEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    state.skin = nullptr;
    return S_OK;
}

HRESULT OnSkinOption(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.skin)
        return ReportError(SRC_LOC, E_FAIL);
    // The set is collected first and stored once, so an unknown word leaves the skin's flags
    // alone, and a second Option replaces the first instead of adding to it.
    DWORD flags = 0;
    for (size_t k = 1; k < statement.tokens.size(); ++k) {
        LONG value = 0;
        if (!Lookup(kSkinOptions, Word(statement, k), &value))
            return Invalid(SRC_LOC, "%s : %s は無効なフラグです。", Keyword(statement), Word(statement, k));
        flags |= static_cast<DWORD>(value);
    }
    state.skin->SetOptionFlags(flags);
    return S_OK;
}

HRESULT OnImageSet(CSkinDatabase& database, SkinParseState& state, const DefStatement& statement)
{
    if (!state.skin)
        return ReportError(SRC_LOC, E_FAIL);
    if (state.skinMarks & SkinParseState::kImageSetGiven)
        return Invalid(SRC_LOC, "%s : 既に定義されています。", Keyword(statement));
    // The database list is shared by the skins and ignores case, so two skins naming one set add a
    // single entry. The skin itself also gets the name; the mark is set only after both steps
    // worked.
    if (database.AddImageSetName(Word(statement, 1)) < 0)
        return E_OUTOFMEMORY;
    const HRESULT hr = state.skin->SetImageSetName(Word(statement, 1));
    if (FAILED(hr))
        return hr;
    state.skinMarks |= SkinParseState::kImageSetGiven;
    return S_OK;
}

// Common start of both window blocks. Each may appear once per skin, tracked by its mark.
// state.window then directs the size, text and layer handlers to this window, and the cleared
// windowMarks let each window have its own Text block.
HRESULT OpenWindow(SkinParseState& state, const DefStatement& statement, DWORD mark, CWindowSkinInfo& window)
{
    if (state.skinMarks & mark)
        return Invalid(SRC_LOC, "%s : 既に定義されています。", Keyword(statement));
    state.skinMarks |= mark;
    state.window = &window;
    state.windowMarks = 0;
    return S_OK;
}

HRESULT OnMessageWindow(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.skin)
        return ReportError(SRC_LOC, E_FAIL);
    return OpenWindow(state, statement, SkinParseState::kMessageWindowGiven, state.skin->MessageWindow());
}

HRESULT OnNameWindow(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.skin)
        return ReportError(SRC_LOC, E_FAIL);
    // Position is optional; without it the name window gets Begin with offset 0 on both axes, not
    // the placement of the preceding skin.
    state.nameHorizontal = SkinAlign{SKIN_ALIGN_BEGIN, 0};
    state.nameVertical = SkinAlign{SKIN_ALIGN_BEGIN, 0};
    return OpenWindow(state, statement, SkinParseState::kNameWindowGiven, state.skin->NameWindow());
}

HRESULT OnWindowEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    state.window = nullptr;
    return S_OK;
}

// The sizes are those of the last Size block of the file, this window's or an earlier one's.
HRESULT OnNameWindowEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    if (!state.skin)
        return ReportError(SRC_LOC, E_FAIL);
    state.window = nullptr;
    // Placement and sizes reach the skin only at the end of the block, so Position and Size may
    // come in either order.
    const HRESULT hr = state.skin->SetNamePlacement(&state.nameHorizontal, &state.nameVertical);
    if (FAILED(hr))
        return hr;
    for (UINT which = 0; which < NAME_SIZE_COUNT; ++which)
        state.skin->SetNameSize(which, state.nameSizes[which]);
    return S_OK;
}

// ---- window sizes ----

HRESULT OnWindowMinSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    SIZE size{};
    const HRESULT hr = ReadSize(statement, &size);
    if (SUCCEEDED(hr))
        state.window->SetMinSize(&size);
    return hr;
}

HRESULT OnWindowMaxSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    SIZE size{};
    const HRESULT hr = ReadSize(statement, &size);
    if (SUCCEEDED(hr))
        state.window->SetMaxSize(&size);
    return hr;
}

HRESULT OnWindowDefaultSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    SIZE size{};
    const HRESULT hr = ReadSize(statement, &size);
    // The setter's result is returned, so a refusal by the window fails the statement; the minimum
    // and maximum are stored without such an answer.
    return FAILED(hr) ? hr : state.window->SetDefaultSize(&size);
}

// ---- Text ----

HRESULT OnText(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    if (state.windowMarks & SkinParseState::kTextGiven)
        return Invalid(SRC_LOC, "%s : 既に定義されています。", Keyword(statement));
    state.windowMarks |= SkinParseState::kTextGiven;
    // The block edits a copy. Fields that no statement names keep what the window already had,
    // except the face and the two weights, which start from the defaults. OnTextEnd writes the
    // copy back, so until $EndBlock the window is unchanged.
    state.window->GetTextSkin(&state.text);
    state.text.fontFace = kDefaultFontFace;
    state.text.textFontWeight = kDefaultFontWeight;
    state.text.rubyFontWeight = kDefaultFontWeight;
    return S_OK;
}

HRESULT OnTextEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    return state.window->SetTextSkin(&state.text);
}

HRESULT OnTextAreaMargin(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    return ReadCoordinates(statement, 1, 4, state.text.areaMargin);
}

HRESULT OnFontFace(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG value = 0;
    if (!Lookup(kFontFaces, Word(statement, 1), &value))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効なフォントフェイスです。", Keyword(statement), Word(statement, 1));
    state.text.fontFace = value;
    return S_OK;
}

// The member pointer selects the field at compile time, so the text and ruby sizes share this
// code. The range 1 to 32767 excludes 0 and makes the cast to SHORT exact.
template <SHORT WindowTextSkin::*field>
HRESULT OnFontSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    const LONG value = Number(statement, 1);
    if (value < 1 || value > kValueMax)
        return Invalid(SRC_LOC, "%s : サイズは %u ～ %u の範囲で指定してください。", Keyword(statement), 1u,
                            static_cast<UINT>(kValueMax));
    state.text.*field = static_cast<SHORT>(value);
    return S_OK;
}

template <SHORT WindowTextSkin::*field>
HRESULT OnFontWeight(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG value = 0;
    if (!Lookup(kFontWeights, Word(statement, 1), &value))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効なフォントウェイトです。", Keyword(statement), Word(statement, 1));
    state.text.*field = static_cast<SHORT>(value);
    return S_OK;
}

// Accepts the full signed 16-bit range, so spacing may be negative: -2 is stored as is.
template <SHORT WindowTextSkin::*field>
HRESULT OnSignedValue(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    const LONG value = Number(statement, 1);
    if (value < kValueMin || value > kValueMax)
        return Invalid(SRC_LOC, "%s : 無効な値です。", Keyword(statement));
    state.text.*field = static_cast<SHORT>(value);
    return S_OK;
}

HRESULT OnLineHeight(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    const char* word = Word(statement, 1);
    // The stored -1 stands apart from any height a digit string can give, since those are 0 to
    // 32767.
    if (std::strcmp(word, "Default") == 0) {
        state.text.lineHeight = -1;
        return S_OK;
    }
    if (!IsDigitString(word))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効な指定です。", Keyword(statement), word);
    LONG value = 0;
    // The loop stops as soon as the value passes the limit, so a long digit string can't overflow:
    // for 99999999 it ends at 99999, no step can exceed 32767 * 10 + 9, and the check below
    // refuses the result.
    for (; *word && value <= kValueMax; ++word)
        value = value * 10 + (*word - '0');
    if (value > kValueMax)
        return Invalid(SRC_LOC, "%s : 0 ～ %u の範囲内で指定してください。", Keyword(statement),
                            static_cast<UINT>(kValueMax));
    state.text.lineHeight = static_cast<SHORT>(value);
    return S_OK;
}

HRESULT OnCharAlign(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG value = 0;
    if (!Lookup(kCharAlignments, Word(statement, 1), &value))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効な文字揃え指定です。", Keyword(statement), Word(statement, 1));
    state.text.charAlign = static_cast<SHORT>(value);
    return S_OK;
}

// ---- layers and icons ----

struct VariableTarget {
    // The three selectors let one handler template serve variable layers, fixed layers and wait
    // icons: Target::Of picks the working record in the parse state that the open block fills.
    static VariableLayerSkin& Of(SkinParseState& state) { return state.variable; }
};
struct FixedTarget {
    static FixedLayerSkin& Of(SkinParseState& state) { return state.fixed; }
};
struct IconTarget {
    static WaitIconSkin& Of(SkinParseState& state) { return state.icon; }
};

HRESULT OnVariable(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    // Starts from an empty record so that nothing of the previous layer carries over. Both size
    // limits begin at -1 on each axis and stay so unless MaxSize or MinSize is given.
    state.variable = VariableLayerSkin{};
    state.variable.kind = SKIN_LAYER_VARIABLE;
    state.variable.maxSize = SIZE{-1, -1};
    state.variable.minSize = SIZE{-1, -1};
    return S_OK;
}

HRESULT OnFixed(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    state.fixed = FixedLayerSkin{};
    state.fixed.kind = SKIN_LAYER_FIXED;
    return S_OK;
}

// Passes the finished record to the open window. The pointer leads into the parse state, and the
// next block of the same kind overwrites the record, so the window can't rely on that pointer
// later.
template <class Target>
HRESULT OnLayerEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    if (!state.window)
        return ReportError(SRC_LOC, E_FAIL);
    return state.window->AddLayer(&Target::Of(state));
}

// The edge number is the slot in areaMargin: 0 Left, 1 Top, 2 Right, 3 Bottom, where fixed layers
// and icons use the first two. The line Left Center -8 stores {SKIN_ALIGN_CENTER, -8} in slot 0.
// The record is changed only if the word and the offset are both valid.
template <class Target, size_t edge>
HRESULT OnMargin(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG kind = 0;
    if (!Lookup(kAlignments, Word(statement, 1), &kind))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効な指定です。", Keyword(statement), Word(statement, 1));
    LONG offset = 0;
    const HRESULT hr = ReadCoordinates(statement, 2, 1, &offset);
    if (SUCCEEDED(hr))
        Target::Of(state).areaMargin[edge] = SkinAlign{kind, offset};
    return hr;
}

template <class Target>
HRESULT OnOpacity(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG value = 0;
    if (!Lookup(kOpacities, Word(statement, 1), &value))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効な不透明属性です。", Keyword(statement), Word(statement, 1));
    Target::Of(state).opacity = value;
    return S_OK;
}

template <class Target>
HRESULT OnBlend(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG value = 0;
    if (!Lookup(kBlends, Word(statement, 1), &value))
        return Invalid(SRC_LOC, "%s : \"%s\" は無効な合成方法です。", Keyword(statement), Word(statement, 1));
    Target::Of(state).blend = value;
    return S_OK;
}

HRESULT OnVariableImage(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    const LONG image = Number(statement, 1);
    if (image < 0)
        return Invalid(SRC_LOC, "%s : 不の値は指定できません。", Keyword(statement));
    state.variable.image = image;
    return S_OK;
}

template <class Target>
HRESULT OnImageRect(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG values[5] = {};
    if (const HRESULT hr = ReadCoordinates(statement, 1, 5, values); FAILED(hr))
        return hr;
    // The five numbers follow the member order of SkinImageRect. The picture number, width and
    // height may not be negative; the other two values may.
    const SkinImageRect image{values[0], values[1], values[2], values[3], values[4]};
    if (image.image < 0 || image.width < 0 || image.height < 0)
        return Invalid(SRC_LOC, "%s : 不の値は指定できません。", Keyword(statement));
    Target::Of(state).image = image;
    return S_OK;
}

HRESULT OnLayerMaxSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    return ReadSize(statement, &state.variable.maxSize);
}

HRESULT OnLayerMinSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    return ReadSize(statement, &state.variable.minSize);
}

template <class Target>
HRESULT OnStatusOffset(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    // Points OnStatus at the open record's offset pairs, so the eight status handlers need no
    // version per layer kind. The address lies in the parse state and is dropped again at the end
    // of the block.
    state.statusTarget = Target::Of(state).statusOffsets;
    return S_OK;
}

HRESULT OnStatusOffsetEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    state.statusTarget = nullptr;
    return S_OK;
}

// The status number is the index into the eight pairs; the checked states follow the plain ones
// four higher, so Hold is 2 and CheckedHold 6.
template <size_t status>
HRESULT OnStatus(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.statusTarget)
        return ReportError(SRC_LOC, E_FAIL);
    return ReadPoint(statement, &state.statusTarget[status]);
}

template <size_t which>
HRESULT OnFrameSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG value = 0;
    if (const HRESULT hr = ReadCoordinates(statement, 1, 1, &value); FAILED(hr))
        return hr;
    if (value < 0)
        return Invalid(SRC_LOC, "%s : 不の値は指定できません。", Keyword(statement));
    state.variable.frameSizes[which] = value;
    return S_OK;
}

// Every bad word of the part is reported before the statement fails.
template <size_t part>
HRESULT OnPart(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    POINT source{};
    bool bad = FAILED(ReadPoint(statement, &source));
    if (!bad && (source.x < 0 || source.y < 0)) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr,
                        "%s : サイズに不の値は指定できません。", Keyword(statement));
        bad = true;
    }
    LONG horizontal = 0;
    if (!Lookup(kHorizontalSizings, Word(statement, 3), &horizontal)) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr,
                        "%s : \"%s\" は無効なサイジング指定です。", Keyword(statement), Word(statement, 3));
        bad = true;
    }
    LONG vertical = 0;
    if (!Lookup(kVerticalSizings, Word(statement, 4), &vertical)) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr,
                        "%s : \"%s\" は無効なサイジング指定です。", Keyword(statement), Word(statement, 4));
        bad = true;
    }
    if (bad)
        return E_DAMAGED_DATA;
    // The two sizing words share one field. Top 16 0 Stretch Fixed stores {16, 0,
    // SKIN_SIZING_STRETCH | SKIN_SIZING_FIXED} in slot 4.
    state.variable.parts[part] = SkinPart{source.x, source.y, horizontal | vertical};
    return S_OK;
}

// ---- name window ----

HRESULT OnPosition(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    LONG horizontal = 0;
    LONG vertical = 0;
    // The words stand at tokens 1 and 3, their offsets at 2 and 4. Position Center 0 End -4 gives
    // {Center, 0} across and {End, -4} down.
    for (const size_t k : {size_t{1}, size_t{3}}) {
        if (!Lookup(kAlignments, Word(statement, k), k == 1 ? &horizontal : &vertical))
            return Invalid(SRC_LOC, "%s : \"%s\" は無効な原点指定です。", Keyword(statement), Word(statement, k));
    }
    LONG horizontalOffset = 0;
    LONG verticalOffset = 0;
    HRESULT hr = ReadCoordinates(statement, 2, 1, &horizontalOffset);
    if (SUCCEEDED(hr))
        hr = ReadCoordinates(statement, 4, 1, &verticalOffset);
    if (FAILED(hr))
        return hr;
    state.nameHorizontal = SkinAlign{horizontal, horizontalOffset};
    state.nameVertical = SkinAlign{vertical, verticalOffset};
    return S_OK;
}

template <UINT which>
HRESULT OnNameSize(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    return ReadCoordinates(statement, 1, 1, &state.nameSizes[which]);
}

// ---- wait icons ----

HRESULT OnWaitIcon(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    if (!state.skin)
        return ReportError(SRC_LOC, E_FAIL);
    LONG value = 0;
    if (!Lookup(kWaitIconKinds, Word(statement, 1), &value))
        return Invalid(SRC_LOC, "%s : %s は無効な名前です。", Keyword(statement), Word(statement, 1));
    // The word table numbers the hidden kinds right after the normal ones, so the comparison tells
    // the set and the remainder the kind. With seven kinds, HiddenAuto is 10: hidden, kind 3, mark
    // 0x800 << 3 = 0x4000. The normal marks run from 0x10 to 0x400, so the two groups don't
    // overlap.
    const bool hidden = value >= static_cast<LONG>(WAIT_ICON_KIND_COUNT);
    const UINT kind = static_cast<UINT>(value) % WAIT_ICON_KIND_COUNT;
    const DWORD mark = (hidden ? SkinParseState::kHiddenIconGiven : SkinParseState::kNormalIconGiven) << kind;
    if (state.skinMarks & mark)
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr,
                        "%s : %s は既に定義されています。", Keyword(statement), Word(statement, 1));
    state.skinMarks |= mark;
    // Editing starts from the icon the skin holds now, with one frame and the default interval put
    // back. For a kind that was already defined, the other fields therefore begin with the earlier
    // block's values.
    state.icon = *state.skin->GetWaitIcon(kind, hidden);
    state.icon.frameCount = 1;
    state.icon.interval = kDefaultIconInterval;
    state.iconHidden = hidden;
    state.iconKind = kind;
    return S_OK;
}

HRESULT OnWaitIconEnd(CSkinDatabase&, SkinParseState& state, const DefStatement&)
{
    if (!state.skin || state.iconKind == SkinParseState::kNoIcon)
        return ReportError(SRC_LOC, E_FAIL);
    const UINT kind = state.iconKind;
    // Reset before storing, so a later end without a matching start is caught by the test above.
    // kNoIcon is 8, outside the kinds 0 to 6 of the word table.
    state.iconKind = SkinParseState::kNoIcon;
    return state.skin->SetWaitIcon(kind, state.iconHidden, state.icon);
}

HRESULT OnIconOption(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    // Collected from 0, so the statement replaces the options the icon had: Window HCenter VBottom
    // yields the three values together, and no words at all clear them.
    DWORD option = 0;
    for (size_t k = 1; k < statement.tokens.size(); ++k) {
        LONG value = 0;
        if (!Lookup(kWaitIconOptions, Word(statement, k), &value))
            return Invalid(SRC_LOC, "%s : \"%s\" は無効な指定です。", Keyword(statement), Word(statement, k));
        option |= static_cast<DWORD>(value);
    }
    state.icon.option = option;
    return S_OK;
}

HRESULT OnAnimationFrame(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    // At least 1, so a count of zero frames can't get into the record from a file.
    const LONG value = Number(statement, 1);
    if (value < 1 || value > kValueMax)
        return Invalid(SRC_LOC, "%s : フレーム数は 1 ～ %u の範囲内で指定してください。", Keyword(statement),
                            static_cast<UINT>(kValueMax));
    state.icon.frameCount = static_cast<SHORT>(value);
    return S_OK;
}

HRESULT OnAnimationInterval(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    const LONG value = Number(statement, 1);
    if (value < 1 || value > kValueMax)
        return Invalid(SRC_LOC, "%s : 表示時間は数は 1 ～ %u の範囲内で指定してください。", Keyword(statement),
                            static_cast<UINT>(kValueMax));
    state.icon.interval = static_cast<SHORT>(value);
    return S_OK;
}

HRESULT OnAnimationNextCell(CSkinDatabase&, SkinParseState& state, const DefStatement& statement)
{
    return ReadPoint(statement, &state.icon.nextCell);
}

// ---- tables, leaves first ----

constexpr DefFileStatementRow kTableEnd{nullptr, nullptr, nullptr, nullptr};
// For blocks with nothing to finish: their statements have already written into the working
// record, so the end needs no handler.
constexpr DefFileStatementRow kPlainEnd{"$EndBlock", nullptr, nullptr, nullptr};

// Instantiated for fixed layers and wait icons, whose margins have just a left and a top entry;
// both use this table with their own Target.
template <class Target>
constexpr DefFileStatementRow kTwoEdgeMargin[] = {
    {"Left", "in", Handler<OnMargin<Target, 0>>, nullptr},
    {"Top", "in", Handler<OnMargin<Target, 1>>, nullptr},
    kPlainEnd,
    kTableEnd,
};

const DefFileStatementRow kFourEdgeMargin[] = {
    {"Left", "in", Handler<OnMargin<VariableTarget, 0>>, nullptr},
    {"Top", "in", Handler<OnMargin<VariableTarget, 1>>, nullptr},
    {"Right", "in", Handler<OnMargin<VariableTarget, 2>>, nullptr},
    {"Bottom", "in", Handler<OnMargin<VariableTarget, 3>>, nullptr},
    kPlainEnd,
    kTableEnd,
};

// One table per layer kind, both filling the pairs of the open StatusOffset block.
template <class Target>
constexpr DefFileStatementRow kStatusOffsets[] = {
    {"Ready", "nn", Handler<OnStatus<0>>, nullptr},
    {"Select", "nn", Handler<OnStatus<1>>, nullptr},
    {"Hold", "nn", Handler<OnStatus<2>>, nullptr},
    {"Disable", "nn", Handler<OnStatus<3>>, nullptr},
    {"CheckedReady", "nn", Handler<OnStatus<4>>, nullptr},
    {"CheckedSelect", "nn", Handler<OnStatus<5>>, nullptr},
    {"CheckedHold", "nn", Handler<OnStatus<6>>, nullptr},
    {"CheckedDisable", "nn", Handler<OnStatus<7>>, nullptr},
    {"$EndBlock", nullptr, Handler<OnStatusOffsetEnd>, nullptr},
    kTableEnd,
};

// The slots run Left, Right, Top, Bottom, HCenter, VCenter, not in the Left, Top, Right, Bottom
// order of the margins. The template number decides the slot, not the row's place in the table.
const DefFileStatementRow kFrame[] = {
    {"Left", "n", Handler<OnFrameSize<0>>, nullptr},
    {"Right", "n", Handler<OnFrameSize<1>>, nullptr},
    {"Top", "n", Handler<OnFrameSize<2>>, nullptr},
    {"Bottom", "n", Handler<OnFrameSize<3>>, nullptr},
    {"HCenter", "n", Handler<OnFrameSize<4>>, nullptr},
    {"VCenter", "n", Handler<OnFrameSize<5>>, nullptr},
    kPlainEnd,
    kTableEnd,
};

// Parts are stored TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right, Center.
const DefFileStatementRow kParts[] = {
    {"Left", "nnii", Handler<OnPart<6>>, nullptr},
    {"Right", "nnii", Handler<OnPart<7>>, nullptr},
    {"Top", "nnii", Handler<OnPart<4>>, nullptr},
    {"Bottom", "nnii", Handler<OnPart<5>>, nullptr},
    {"TopLeft", "nnii", Handler<OnPart<0>>, nullptr},
    {"TopRight", "nnii", Handler<OnPart<1>>, nullptr},
    {"BottomLeft", "nnii", Handler<OnPart<2>>, nullptr},
    {"BottomRight", "nnii", Handler<OnPart<3>>, nullptr},
    {"Center", "nnii", Handler<OnPart<8>>, nullptr},
    kPlainEnd,
    kTableEnd,
};

const DefFileStatementRow kNameSize[] = {
    {"LeftMargin", "n", Handler<OnNameSize<NAME_LEFT_MARGIN>>, nullptr},
    {"RightMargin", "n", Handler<OnNameSize<NAME_RIGHT_MARGIN>>, nullptr},
    {"WidthMin", "n", Handler<OnNameSize<NAME_WIDTH_MIN>>, nullptr},
    {"WidthMax", "n", Handler<OnNameSize<NAME_WIDTH_MAX>>, nullptr},
    {"Height", "n", Handler<OnNameSize<NAME_HEIGHT>>, nullptr},
    kPlainEnd,
    kTableEnd,
};

const DefFileStatementRow kAnimation[] = {
    {"Frame", "n", Handler<OnAnimationFrame>, nullptr},
    {"Interval", "n", Handler<OnAnimationInterval>, nullptr},
    {"NextCell", "nn", Handler<OnAnimationNextCell>, nullptr},
    kPlainEnd,
    kTableEnd,
};

// Shared by both window kinds; the rows edit the copy in state.text, so the closing handler is
// needed to store it.
const DefFileStatementRow kText[] = {
    {"AreaMargin", "nnnn", Handler<OnTextAreaMargin>, nullptr},
    {"FontFace", "i", Handler<OnFontFace>, nullptr},
    {"TextFontSize", "n", Handler<OnFontSize<&WindowTextSkin::textFontSize>>, nullptr},
    {"TextFontWeight", "i", Handler<OnFontWeight<&WindowTextSkin::textFontWeight>>, nullptr},
    {"RubyFontSize", "n", Handler<OnFontSize<&WindowTextSkin::rubyFontSize>>, nullptr},
    {"RubyFontWeight", "i", Handler<OnFontWeight<&WindowTextSkin::rubyFontWeight>>, nullptr},
    {"LineSpace", "?", Handler<OnSignedValue<&WindowTextSkin::lineSpace>>, nullptr},
    {"LineHeight", "i", Handler<OnLineHeight>, nullptr},
    {"CharSpace", "n", Handler<OnSignedValue<&WindowTextSkin::charSpace>>, nullptr},
    {"CharAline", "i", Handler<OnCharAlign>, nullptr},
    {"$EndBlock", nullptr, Handler<OnTextEnd>, nullptr},
    kTableEnd,
};

// AreaMargin, Frame and Parts need no opening handler because their rows know state.variable as
// the target. StatusOffset has one, as it must set statusTarget before its rows run.
const DefFileStatementRow kVariable[] = {
    {"AreaMargin", nullptr, nullptr, kFourEdgeMargin},
    {"MaxSize", "nn", Handler<OnLayerMaxSize>, nullptr},
    {"MinSize", "nn", Handler<OnLayerMinSize>, nullptr},
    {"Opacity", "i", Handler<OnOpacity<VariableTarget>>, nullptr},
    {"Blend", "i", Handler<OnBlend<VariableTarget>>, nullptr},
    {"Image", "n", Handler<OnVariableImage>, nullptr},
    {"StatusOffset", nullptr, Handler<OnStatusOffset<VariableTarget>>, kStatusOffsets<VariableTarget>},
    {"Frame", nullptr, nullptr, kFrame},
    {"Parts", nullptr, nullptr, kParts},
    {"$EndBlock", nullptr, Handler<OnLayerEnd<VariableTarget>>, nullptr},
    kTableEnd,
};

// Image takes five numbers here against one in a variable layer, since a fixed layer has a single
// source rectangle and no Frame or Parts.
const DefFileStatementRow kFixed[] = {
    {"AreaMargin", nullptr, nullptr, kTwoEdgeMargin<FixedTarget>},
    {"Opacity", "i", Handler<OnOpacity<FixedTarget>>, nullptr},
    {"Blend", "i", Handler<OnBlend<FixedTarget>>, nullptr},
    {"Image", "nnnnn", Handler<OnImageRect<FixedTarget>>, nullptr},
    {"StatusOffset", nullptr, Handler<OnStatusOffset<FixedTarget>>, kStatusOffsets<FixedTarget>},
    {"$EndBlock", nullptr, Handler<OnLayerEnd<FixedTarget>>, nullptr},
    kTableEnd,
};

const DefFileStatementRow kMessageWindow[] = {
    {"MinSize", "nn", Handler<OnWindowMinSize>, nullptr},
    {"MaxSize", "nn", Handler<OnWindowMaxSize>, nullptr},
    {"DefaultSize", "nn", Handler<OnWindowDefaultSize>, nullptr},
    {"Text", nullptr, Handler<OnText>, kText},
    {"Variable", nullptr, Handler<OnVariable>, kVariable},
    {"Fixed", nullptr, Handler<OnFixed>, kFixed},
    {"$EndBlock", nullptr, Handler<OnWindowEnd>, nullptr},
    kTableEnd,
};

// Has no MinSize, MaxSize or DefaultSize; its dimensions come from the Size block, and its end
// handler is the one that stores placement and sizes.
const DefFileStatementRow kNameWindow[] = {
    {"Text", nullptr, Handler<OnText>, kText},
    {"Variable", nullptr, Handler<OnVariable>, kVariable},
    {"Fixed", nullptr, Handler<OnFixed>, kFixed},
    {"Position", "inin", Handler<OnPosition>, nullptr},
    {"Size", nullptr, nullptr, kNameSize},
    {"$EndBlock", nullptr, Handler<OnNameWindowEnd>, nullptr},
    kTableEnd,
};

// Uses the same margin, opacity, blend and image handlers as fixed layers, aimed at state.icon.
// OnWaitIconEnd has to run for the result to reach the skin.
const DefFileStatementRow kWaitIcon[] = {
    {"Option", "*", Handler<OnIconOption>, nullptr},
    {"AreaMargin", nullptr, nullptr, kTwoEdgeMargin<IconTarget>},
    {"Opacity", "i", Handler<OnOpacity<IconTarget>>, nullptr},
    {"Blend", "i", Handler<OnBlend<IconTarget>>, nullptr},
    {"Image", "nnnnn", Handler<OnImageRect<IconTarget>>, nullptr},
    {"Animation", nullptr, nullptr, kAnimation},
    {"$EndBlock", nullptr, Handler<OnWaitIconEnd>, nullptr},
    kTableEnd,
};

const DefFileStatementRow kSkin[] = {
    {"Option", "*", Handler<OnSkinOption>, nullptr},
    {"ImageSet", "s", Handler<OnImageSet>, nullptr},
    {"MessageWindow", nullptr, Handler<OnMessageWindow>, kMessageWindow},
    {"NameWindow", nullptr, Handler<OnNameWindow>, kNameWindow},
    {"WaitIcon", "i", Handler<OnWaitIcon>, kWaitIcon},
    {"$EndBlock", nullptr, Handler<OnSkinEnd>, nullptr},
    kTableEnd,
};

// The top level has no $EndBlock row, as it closes no block. Skin blocks can follow one another,
// and each name must be new.
const DefFileStatementRow kRoot[] = {
    {"Skin", "s", Handler<OnSkin>, kSkin},
    kTableEnd,
};

}  // namespace

// The tables have static storage, so the returned pointer stays valid for the whole run of the
// program.
const DefFileStatementRow* SkinDefinitionTable()
{
    return kRoot;
}

}  // namespace AdvWindow
