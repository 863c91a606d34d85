/*
 * Stores the records of a skin and checks part of what goes into them. CWindowSkinInfo holds one
 * window's sizes, text settings and ordered layers, and CSkinInfo joins two such windows with the
 * name plate's placement and the wait icons. Setters that return an HRESULT check their input
 * before storing, so a refused call leaves the old value. ResolveSkinAlignment later turns the
 * stored alignments into coordinates.
 */
#include "Common/WindowControl/WindowSkinInfo.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr SIZE kUnlimitedSize{-1, -1};
constexpr SIZE kDefaultWindowSize{100, 100};
constexpr LONG kAlignKindLast = SKIN_ALIGN_END;
constexpr LONG kBlendCount = 7;
constexpr LONG kOpacityKindCount = 2;

bool IsAlignKind(LONG kind)
{
    return kind >= SKIN_ALIGN_BEGIN && kind <= kAlignKindLast;
}

}  // namespace

// For a range of 100 to 300, Begin + 10 gives 110, Center + 10 gives 210 and End - 10 gives 290.
// Halving the difference rounds an odd range down: 0 to 5 has its centre at 2.
LONG ResolveSkinAlignment(LONG start, LONG end, const SkinAlign& alignment)
{
    switch (alignment.kind) {
    case SKIN_ALIGN_BEGIN:
        return start + alignment.offset;
    case SKIN_ALIGN_CENTER:
        return start + (end - start) / 2 + alignment.offset;
    case SKIN_ALIGN_END:
        return end + alignment.offset;
    default:
        ReportError(SRC_LOC);
        return start + alignment.offset;
    }
}

namespace AdvWindow {

// The font sizes start at 1, so they are not 0 even if no text skin is ever set.
CWindowSkinInfo::CWindowSkinInfo()
{
    m_text.textFontSize = 1;
    m_text.rubyFontSize = 1;
}

// The layers are copied in the body so that running out of memory can be caught there. CSkinInfo's
// copy goes through here for both windows, so code copying a skin must expect std::runtime_error,
// which a handler for std::bad_alloc does not catch.
CWindowSkinInfo::CWindowSkinInfo(const CWindowSkinInfo& other)
    : m_maxSize(other.m_maxSize), m_minSize(other.m_minSize), m_defaultSize(other.m_defaultSize), m_text(other.m_text)
{
    try {
        m_layers = other.m_layers;
    } catch (const std::bad_alloc&) {
        ReportError(SRC_LOC);
        throw std::runtime_error("copy faild");
    }
}

void CWindowSkinInfo::SetMaxSize(const SIZE* size)
{
    m_maxSize = size ? *size : kUnlimitedSize;
}

void CWindowSkinInfo::SetMinSize(const SIZE* size)
{
    m_minSize = size ? *size : kUnlimitedSize;
}

HRESULT CWindowSkinInfo::SetDefaultSize(const SIZE* size)
{
    const SIZE value = size ? *size : kDefaultWindowSize;
    if (value.cx < 0 || value.cy < 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_defaultSize = value;
    return S_OK;
}

HRESULT CWindowSkinInfo::SetTextSkin(const WindowTextSkin* text)
{
    if (!text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_text = *text;
    return S_OK;
}

HRESULT CWindowSkinInfo::GetTextSkin(WindowTextSkin* text) const
{
    if (!text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *text = m_text;
    return S_OK;
}

// The kind alone decides how the record is read, so it must match the object really passed. Adding
// may move the stored layers, which invalidates pointers GetLayer gave out before.
HRESULT CWindowSkinInfo::AddLayer(const SkinLayer* layer)
{
    if (!layer)
        return ReportError(SRC_LOC, E_INVALIDARG);
    try {
        if (layer->kind == SKIN_LAYER_VARIABLE)
            m_layers.emplace_back(*static_cast<const VariableLayerSkin*>(layer));
        else if (layer->kind == SKIN_LAYER_FIXED)
            m_layers.emplace_back(*static_cast<const FixedLayerSkin*>(layer));
        else
            return ReportError(SRC_LOC, E_INVALIDARG);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

const SkinLayer* CWindowSkinInfo::GetLayer(UINT index) const
{
    if (index >= m_layers.size())
        return nullptr;
    // Both alternatives derive from SkinLayer, so the caller gets the base and casts back by its
    // kind. The pointer leads into the list itself.
    return std::visit([](const auto& layer) -> const SkinLayer* { return &layer; }, m_layers[index]);
}

HRESULT CSkinInfo::SetImageSetName(LPCSTR name)
{
    // The buffer has one byte more than SKIN_NAME_MAX, so a name of exactly that length still fits
    // with its terminator.
    if (!name || std::strlen(name) > SKIN_NAME_MAX)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return StringCchCopyA(m_imageSetName, sizeof m_imageSetName, name);
}

HRESULT CSkinInfo::SetNamePlacement(const SkinAlign* horizontal, const SkinAlign* vertical)
{
    // Both are checked before either is stored, so a bad vertical kind leaves the horizontal
    // placement untouched as well.
    if ((horizontal && !IsAlignKind(horizontal->kind)) || (vertical && !IsAlignKind(vertical->kind)))
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (horizontal)
        m_nameHorizontal = *horizontal;
    if (vertical)
        m_nameVertical = *vertical;
    return S_OK;
}

HRESULT CSkinInfo::GetNamePlacement(SkinAlign* horizontal, SkinAlign* vertical) const
{
    if (!horizontal && !vertical)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (horizontal)
        *horizontal = m_nameHorizontal;
    if (vertical)
        *vertical = m_nameVertical;
    return S_OK;
}

HRESULT CSkinInfo::SetNameSize(UINT which, LONG value)
{
    if (which >= NAME_SIZE_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_nameSizes[which] = value;
    return S_OK;
}

LONG CSkinInfo::GetNameSize(UINT which) const
{
    // The 0 for a bad index looks the same as a stored 0; only the report tells them apart.
    if (which >= NAME_SIZE_COUNT)
        return ReportError(SRC_LOC, 0);
    return m_nameSizes[which];
}

HRESULT CSkinInfo::SetWaitIcon(UINT kind, bool hidden, const WaitIconSkin& icon)
{
    if (kind >= WAIT_ICON_KIND_COUNT || icon.blend < 0 || icon.blend >= kBlendCount || icon.opacity < 0 ||
        icon.opacity >= kOpacityKindCount || icon.image.width < 0 || icon.image.height < 0 || icon.frameCount == 0 ||
        icon.interval == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The first index picks the set, 0 normal and 1 hidden: hidden kind 6 goes to [1][6].
    m_waitIcons[hidden ? 1 : 0][kind] = icon;
    return S_OK;
}

// An icon never set comes back as a zeroed record, not as null. Its frame count and interval are
// then 0, values SetWaitIcon would refuse, so a caller must be ready for them.
const WaitIconSkin* CSkinInfo::GetWaitIcon(UINT kind, bool hidden) const
{
    if (kind >= WAIT_ICON_KIND_COUNT)
        return ReportError(SRC_LOC, nullptr);
    return &m_waitIcons[hidden ? 1 : 0][kind];
}

}  // namespace AdvWindow
