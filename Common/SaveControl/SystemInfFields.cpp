/*
 * Describes the settings in one table, kFields, and drives defaults, encoding, decoding and range
 * checks from it. MakeField turns a lambda that names one member into a row holding its file width
 * and four functions for it, so the loops further down need not know any types. Row order is the
 * byte layout of the file body, whatever the order in memory. Loading takes two steps:
 * DecodeSystemInfBody copies raw values, and ApplySystemInfLoadRules must follow before the record
 * is used.
 */
#include "Common/SaveControl/SystemInfFields.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

#include "Common/CursorTable.h"
#include "Common/GameRes/GameRes.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3D9Types.h"

namespace {

// The rule decides which other columns of a row count: Clamp and Range read low and high, OneOf
// reads choices, and CursorHide uses fixed limits instead.
enum class LoadRule : BYTE {
    Keep,   // stored and loaded as it is
    Flag,   // 0 or 1: any other value becomes 1
    Clamp,  // held to [low, high]
    Range,  // outside [low, high] the default
    OneOf,  // one of the choices, else the default
    CursorHide,  // the delay held to its range, the auto-hide bit kept
};

// Owns nothing and points at a constant array; count must match that array, since the search
// covers exactly that many entries.
struct Choices {
    const LONGLONG* values;
    UINT count;
};

constexpr LONGLONG kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
// The formats the device survey offers: windowed or a full-screen format, and the render-target textures.
constexpr LONGLONG kScreenFormats[] = {0, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
constexpr LONGLONG kTextureFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4};

// One row of the table, with the member's type hidden behind function pointers. Single values
// travel as LONGLONG, which holds the range of both LONG and DWORD, so -1 and 0xFFFFFFFF stay
// different numbers.
struct SystemInfField {
    UINT width;  // in the file
    UINT count;  // elements of an array field, else 1
    LONGLONG defaultValue;  // of every element
    LoadRule rule;
    LONGLONG low;
    LONGLONG high;
    Choices choices;
    // encode and decode move the whole field; get and set reach one element, whose index must be
    // below count, as nothing checks it.
    void (*encode)(const SystemInfRecord&, BYTE*);
    void (*decode)(SystemInfRecord&, const BYTE*);
    LONGLONG (*get)(const SystemInfRecord&, UINT);
    void (*set)(SystemInfRecord&, UINT, LONGLONG);
};

// Treats a single value as an array of one, so the loops in MakeField serve both kinds of member.
template <typename T>
struct Shape {
    using Element = T;
    static constexpr UINT count = 1;
    static T* Elements(T& value) { return &value; }
    static const T* Elements(const T& value) { return &value; }
};

template <typename E, size_t N>
struct Shape<E[N]> {
    using Element = E;
    static constexpr UINT count = N;
    static E* Elements(E (&values)[N]) { return values; }
    static const E* Elements(const E (&values)[N]) { return values; }
};

// Bytes one element takes in the file. GUID is fixed at 16, the 4 + 2 + 2 + 8 bytes that
// StoreElement writes.
template <typename E>
constexpr UINT ElementWidth()
{
    return std::is_same_v<E, GUID> ? 16 : sizeof(E);
}

// The last branch writes 4 bytes for whatever type is left, so an 8-byte member would need a
// branch of its own. Signed values keep their bit pattern: a LONG of -1 is stored as FF FF FF FF.
template <typename E>
void StoreElement(BYTE* out, const E& value)
{
    if constexpr (std::is_same_v<E, GUID>) {
        StoreLe32(out, value.Data1);
        StoreLe16(out + 4, value.Data2);
        StoreLe16(out + 6, value.Data3);
        std::copy(std::begin(value.Data4), std::end(value.Data4), out + 8);
    } else if constexpr (sizeof(E) == 1) {
        out[0] = static_cast<BYTE>(value);
    } else if constexpr (sizeof(E) == 2) {
        StoreLe16(out, static_cast<WORD>(value));
    } else {
        StoreLe32(out, static_cast<DWORD>(value));
    }
}

// Must mirror StoreElement branch for branch, or saved values come back altered. The cast to E
// restores the sign: FF FF read into a SHORT gives -1.
template <typename E>
void LoadElement(const BYTE* in, E& value)
{
    if constexpr (std::is_same_v<E, GUID>) {
        value.Data1 = LoadLe32(in);
        value.Data2 = LoadLe16(in + 4);
        value.Data3 = LoadLe16(in + 6);
        std::copy(in + 8, in + 16, std::begin(value.Data4));
    } else if constexpr (sizeof(E) == 1) {
        value = static_cast<E>(in[0]);
    } else if constexpr (sizeof(E) == 2) {
        value = static_cast<E>(LoadLe16(in));
    } else {
        value = static_cast<E>(LoadLe32(in));
    }
}

// Access is a captureless lambda that names the field in a record.
template <auto Access>
constexpr SystemInfField MakeField(LONGLONG defaultValue, LoadRule rule = LoadRule::Keep, LONGLONG low = 0,
                                   LONGLONG high = 0, Choices choices = {nullptr, 0})
{
    using S = Shape<std::remove_cvref_t<decltype(Access(std::declval<SystemInfRecord&>()))>>;
    using E = typename S::Element;
    constexpr UINT width = ElementWidth<E>();
    // The initialisers follow the member order of SystemInfField. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    return {
        width * S::count,
        S::count,
        defaultValue,
        rule,
        low,
        high,
        choices,
        [](const SystemInfRecord& record, BYTE* out) {
            const E* elements = S::Elements(Access(record));
            for (UINT i = 0; i < S::count; ++i)
                StoreElement(out + i * width, elements[i]);
        },
        [](SystemInfRecord& record, const BYTE* in) {
            E* elements = S::Elements(Access(record));
            for (UINT i = 0; i < S::count; ++i)
                LoadElement(in + i * width, elements[i]);
        },
        [](const SystemInfRecord& record, UINT i) -> LONGLONG {
            // A GUID does not convert to a number, so it reads as 0; under its Keep rule the load
            // check then sees no change and leaves the stored identifier alone.
            if constexpr (std::is_same_v<E, GUID>)
                return 0;
            else
                return S::Elements(Access(record))[i];
        },
        [](SystemInfRecord& record, UINT i, LONGLONG value) {
            if constexpr (std::is_same_v<E, GUID>)
                S::Elements(Access(record))[i] = GUID{};
            else
                S::Elements(Access(record))[i] = static_cast<E>(value);
        },
    };
}

// The lambda takes the record as auto&, so the same one yields a const member for encode and get
// and a writable one for decode and set.
#define SYSTEM_INF_FIELD(member, ...) \
    MakeField<[](auto& record) -> auto& { return record.member; }>(__VA_ARGS__)

// As a LONGLONG this is 4294967295, not -1; set narrows it to a DWORD with all 32 bits on.
constexpr LONGLONG kAllBits = 0xFFFFFFFF;
constexpr LoadRule kFlag = LoadRule::Flag;

// File order. The per-character colours (42) take their defaults from the cast table.
constexpr SystemInfField kFields[SYSTEM_INF_FIELD_COUNT] = {
    SYSTEM_INF_FIELD(boot.deviceIdentifier, 0),
    SYSTEM_INF_FIELD(boot.deviceType, D3DDEVTYPE_HAL, LoadRule::OneOf, 0, 0, {kDeviceTypes, 2}),
    SYSTEM_INF_FIELD(boot.screenFormat, 0, LoadRule::OneOf, 0, 0, {kScreenFormats, 4}),
    SYSTEM_INF_FIELD(boot.textureFormat, D3DFMT_A8R8G8B8, LoadRule::OneOf, 0, 0, {kTextureFormats, 2}),
    SYSTEM_INF_FIELD(boot.textureFilter, 1, LoadRule::Range, 0, TEXTURE_FILTER_COUNT - 1),
    SYSTEM_INF_FIELD(boot.hardwareVertexProcessing, 1, kFlag),
    SYSTEM_INF_FIELD(boot.verticalSync, 0, kFlag),
    SYSTEM_INF_FIELD(boot.pixelShader, 1, kFlag),
    SYSTEM_INF_FIELD(boot.vertexShader, 1, kFlag),
    SYSTEM_INF_FIELD(boot.mipMap, 0, kFlag),
    SYSTEM_INF_FIELD(windowLeft, 0),
    SYSTEM_INF_FIELD(windowTop, 0),
    SYSTEM_INF_FIELD(cursorShape, 0, LoadRule::Range, 0, CURSOR_TABLE_SIZE - 1),
    SYSTEM_INF_FIELD(windowed, 1, kFlag),
    SYSTEM_INF_FIELD(reserved15, 1),
    SYSTEM_INF_FIELD(windowOpacity, 200, LoadRule::Clamp, 0, WINDOW_OPACITY_MAX),
    SYSTEM_INF_FIELD(screenEffect, 1, kFlag),
    SYSTEM_INF_FIELD(imageEffect, 1, kFlag),
    SYSTEM_INF_FIELD(animationFlags, kAllBits),
    SYSTEM_INF_FIELD(confirmFlags, kAllBits),
    SYSTEM_INF_FIELD(faceDisplayFlags, 7),
    SYSTEM_INF_FIELD(faceEffectFlags, 1),
    SYSTEM_INF_FIELD(soundFlags, 0x1F),
    SYSTEM_INF_FIELD(volumes, 153, LoadRule::Clamp, 0, VOLUME_MAX),
    SYSTEM_INF_FIELD(characterVoiceFlags, kAllBits),
    SYSTEM_INF_FIELD(characterVolumes, 255, LoadRule::Range, 0, VOLUME_MAX),
    SYSTEM_INF_FIELD(bgmFadeTime, 1000, LoadRule::Clamp, BGM_FADE_TIME_MIN, BGM_FADE_TIME_MAX),
    SYSTEM_INF_FIELD(voiceWaitsForFade, 0, kFlag),
    SYSTEM_INF_FIELD(bleep, 1, kFlag),
    SYSTEM_INF_FIELD(antialias, 6),
    SYSTEM_INF_FIELD(textDecoration, 1, kFlag),
    SYSTEM_INF_FIELD(characterTextColor, 1, kFlag),
    SYSTEM_INF_FIELD(simpleTextOnFastForward, 0, kFlag),
    SYSTEM_INF_FIELD(textSpeed, 20, LoadRule::Range, 0, TEXT_SPEED_MAX),
    SYSTEM_INF_FIELD(pageWait, 2000, LoadRule::Range, 0, PAGE_WAIT_MAX),
    SYSTEM_INF_FIELD(pageWaitPerChar, 80, LoadRule::Range, 0, PAGE_WAIT_PER_CHAR_MAX),
    SYSTEM_INF_FIELD(skipCancelledByChoice, 1, kFlag),
    SYSTEM_INF_FIELD(autoCancelledByChoice, 1, kFlag),
    SYSTEM_INF_FIELD(skipCancelledByClick, 1, kFlag),
    SYSTEM_INF_FIELD(autoCancelledByClick, 1, kFlag),
    SYSTEM_INF_FIELD(skipUnread, 0, kFlag),
    SYSTEM_INF_FIELD(characterColors, 0),
    SYSTEM_INF_FIELD(lastSettingPage, -1),
    SYSTEM_INF_FIELD(saveCursor, 0),
    SYSTEM_INF_FIELD(lastSavedSlot, -1),
    SYSTEM_INF_FIELD(saveComment, 1, kFlag),
    SYSTEM_INF_FIELD(reserved47, 1),
    SYSTEM_INF_FIELD(menuPosition, 0),
    SYSTEM_INF_FIELD(reserved49, 0),
    SYSTEM_INF_FIELD(reserved50, 500),
    SYSTEM_INF_FIELD(wheelSensitivity, 1, LoadRule::Clamp, WHEEL_SENSITIVITY_MIN, WHEEL_SENSITIVITY_MAX),
    SYSTEM_INF_FIELD(wheelOpensHistory, 1, kFlag),
    SYSTEM_INF_FIELD(wheelClosesHistory, 1, kFlag),
    SYSTEM_INF_FIELD(wheelAdvancesText, 1, kFlag),
    SYSTEM_INF_FIELD(cursorHide, 5000, LoadRule::CursorHide),
    SYSTEM_INF_FIELD(pauseWhenInactive, 1, kFlag),
    SYSTEM_INF_FIELD(autoSelectDefault, 0, kFlag),
    SYSTEM_INF_FIELD(reserved58, 0),
    SYSTEM_INF_FIELD(displayKeptOn, 0, kFlag),
    SYSTEM_INF_FIELD(suspendRefused, 0, kFlag),
    SYSTEM_INF_FIELD(memorySaving, 0, kFlag),
    SYSTEM_INF_FIELD(gamePad, 1, kFlag),
    SYSTEM_INF_FIELD(bootDialog, 0, kFlag),
    SYSTEM_INF_FIELD(galleryVoiceAutoPlay, 1, kFlag),
    SYSTEM_INF_FIELD(voiceFolderChoice, 0, kFlag),
    SYSTEM_INF_FIELD(voiceKeptOnPageAdvance, 0),
    SYSTEM_INF_FIELD(miscChoice, 0, LoadRule::Range, 0, MISC_CHOICE_COUNT - 1),
    SYSTEM_INF_FIELD(savePreview, 1, kFlag),
    SYSTEM_INF_FIELD(menuShortcutKeys, 0, kFlag),
    SYSTEM_INF_FIELD(systemTrayAutoHide, 0, kFlag),
    SYSTEM_INF_FIELD(chapterAutoOverwrite, 0, kFlag),
    SYSTEM_INF_FIELD(mouseSnap, 1, kFlag),
    SYSTEM_INF_FIELD(unitSnapDisabled, 0, kFlag),
    SYSTEM_INF_FIELD(unitPointDisabled, 0, kFlag),
    SYSTEM_INF_FIELD(autoScroll, 1, kFlag),
    SYSTEM_INF_FIELD(compassShown, 1, kFlag),
    SYSTEM_INF_FIELD(compassOnlyWhenRotated, 1, kFlag),
    SYSTEM_INF_FIELD(fastEnemyWait, 0),
};

#undef SYSTEM_INF_FIELD

constexpr DWORD BodyWidth()
{
    DWORD total = 0;
    for (const SystemInfField& field : kFields)
        total += field.width;
    return total;
}
// Stops the build when a row is added or changes width and the body size does not follow. Swapping
// two rows keeps the sum at 288 and passes, yet it changes where existing files are read from.
static_assert(BodyWidth() == SYSTEM_INF_BODY_SIZE);

// Cast members 0 to 2 speak in the default colour, the rest in their own.
constexpr UINT kCastWithDefaultColour = 3;

// Returns an acceptable value unchanged, so the caller finds a correction by comparing. Clamp and
// Range differ for the same slip: a volume of 300 becomes the limit 255, while a text speed of 150
// becomes the default 20, not 100.
LONGLONG CheckedValue(const SystemInfField& field, LONGLONG value)
{
    switch (field.rule) {
    case LoadRule::Keep:
        return value;
    case LoadRule::Flag:
        return value != 0;
    case LoadRule::Clamp:
        return std::clamp(value, field.low, field.high);
    case LoadRule::Range:
        return value >= field.low && value <= field.high ? value : field.defaultValue;
    case LoadRule::OneOf:
        return std::find(field.choices.values, field.choices.values + field.choices.count, value) !=
                       field.choices.values + field.choices.count
                   ? value
                   : field.defaultValue;
    case LoadRule::CursorHide:
        // Bits 25 to 31 are dropped. 0x010001F4, auto-hide on with a delay of 500, becomes
        // 0x010003E8, still on with 1000.
        return (value & CURSOR_AUTO_HIDE_BIT) |
               std::clamp<LONGLONG>(value & CURSOR_HIDE_DELAY_MASK, CURSOR_HIDE_DELAY_MIN, CURSOR_HIDE_DELAY_MAX);
    }
    return value;
}

}  // namespace

void SetDefaultSystemSettings(CSystemInf* record)
{
    if (!record) {
        ReportError(SRC_LOC);
        return;
    }
    SystemInfRecord defaults{};
    for (const SystemInfField& field : kFields)
        for (UINT i = 0; i < field.count; ++i)
            field.set(defaults, i, field.defaultValue);
    // Runs after the table loop because a row has one default for all its elements, while the
    // colour differs by cast member. For members 0 to 2 the top byte is set to 0xFF and the low
    // three bytes still carry the cast colour.
    for (UINT n = 0; n < CAST_COUNT; ++n)
        defaults.characterColors[n] = GetCastColour(n) | (n < kCastWithDefaultColour ? CHARACTER_COLOR_DEFAULT : 0);
    record->SetRecord(defaults);
}

// Each row starts where the one before ended: the identifier fills bytes 0 to 15, deviceType 16 to
// 19, screenFormat 20 to 23. The asserted sum of widths keeps out within body.
void EncodeSystemInfBody(const SystemInfRecord& record, SystemInfBody& body)
{
    BYTE* out = body;
    for (const SystemInfField& field : kFields) {
        field.encode(record, out);
        out += field.width;
    }
}

// Checks nothing, so until the load rules have run a flag may hold 7 or an index may lie past its
// table.
void DecodeSystemInfBody(const SystemInfBody& body, SystemInfRecord& record)
{
    const BYTE* in = body;
    for (const SystemInfField& field : kFields) {
        field.decode(record, in);
        in += field.width;
    }
}

UINT ApplySystemInfLoadRules(SystemInfRecord& record)
{
    UINT changed = 0;
    // Counts from 1 for the message, hence the number - 1 in the table lookup.
    for (UINT number = 1; number <= SYSTEM_INF_FIELD_COUNT; ++number) {
        const SystemInfField& field = kFields[number - 1];
        for (UINT i = 0; i < field.count; ++i) {
            const LONGLONG value = field.get(record, i);
            const LONGLONG checked = CheckedValue(field, value);
            if (checked == value)
                continue;
            // The casts print the low 32 bits, so a volume of -1 shows as 0xffffffff.
            ReportMessage(SRC_LOC, REPORT_WARNING, "setting %u [%u] : 0x%08x out of range, 0x%08x used", number, i,
                          static_cast<DWORD>(value), static_cast<DWORD>(checked));
            field.set(record, i, checked);
            // Counts elements, not fields: two corrected volumes add 2.
            ++changed;
        }
    }
    return changed;
}
