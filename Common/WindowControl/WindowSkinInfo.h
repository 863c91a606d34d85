#pragma once
// The records of a message-window skin: its windows, their layers and text
// settings, the name plate's placement and the click-wait icons. Filled while
// the skin definition is read and left unchanged afterwards.

#include <variant>
#include <vector>

#include "Platform/Win32Types.h"

// Where one edge of an item lies inside a range [start, end].
constexpr LONG SKIN_ALIGN_BEGIN = 0;
constexpr LONG SKIN_ALIGN_CENTER = 1;
constexpr LONG SKIN_ALIGN_END = 2;

struct SkinAlign {
    LONG kind;
    LONG offset;
};

// Begin: start + offset; Center: the middle + offset; End: end + offset. Any
// other kind is reported and placed as Begin.
LONG ResolveSkinAlignment(LONG start, LONG end, const SkinAlign& alignment);

struct WindowTextSkin {
    LONG areaMargin[4];  // left, top, right, bottom
    LONG fontFace;       // 0 Gothic, 2 Mincho
    SHORT textFontSize;
    SHORT textFontWeight;
    SHORT rubyFontSize;
    SHORT rubyFontWeight;
    SHORT lineSpace;
    SHORT lineHeight;  // -1: the font's own height
    SHORT charSpace;
    SHORT charAlign;  // 0x38 Start, 0x39 Center, 0x3A End, 0x3B Distribute
};

constexpr LONG SKIN_LAYER_VARIABLE = 0;
constexpr LONG SKIN_LAYER_FIXED = 1;

constexpr LONG SKIN_OPACITY_BASE = 0;   // follows the user's window opacity
constexpr LONG SKIN_OPACITY_FRAME = 1;  // opaque apart from fades

constexpr UINT SKIN_STATUS_COUNT = 8;
constexpr UINT SKIN_FRAME_SIZE_COUNT = 6;
constexpr UINT SKIN_PART_COUNT = 9;

// Part sizing: a horizontal mode OR a vertical mode.
constexpr LONG SKIN_SIZING_FIXED = 0x00;
constexpr LONG SKIN_SIZING_STRETCH = 0x01;
constexpr LONG SKIN_SIZING_WRAP = 0x02;
constexpr LONG SKIN_SIZING_V_STRETCH = 0x10;
constexpr LONG SKIN_SIZING_V_WRAP = 0x20;

struct SkinPart {
    LONG x;
    LONG y;
    LONG mode;
};

// A picture of the image set and the rectangle taken from it.
struct SkinImageRect {
    LONG image;
    LONG x;
    LONG y;
    LONG width;
    LONG height;
};

// The kind that opens every layer record tells which record it is.
struct SkinLayer {
    LONG kind;
};

// A layer that follows the window's size, drawn as a nine-part frame.
struct VariableLayerSkin : SkinLayer {
    SkinAlign areaMargin[4];  // left, top, right, bottom
    SIZE maxSize;             // -1 where not given
    SIZE minSize;
    LONG opacity;
    LONG blend;  // 0 Normal, 1 Add, 2 Sub, 3 Multi
    LONG image;
    // Ready, Select, Hold, Disable, CheckedReady, CheckedSelect, CheckedHold, CheckedDisable.
    POINT statusOffsets[SKIN_STATUS_COUNT];
    // Left, right column widths, top, bottom row heights, centre column width, centre row height.
    LONG frameSizes[SKIN_FRAME_SIZE_COUNT];
    // TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right, Center.
    SkinPart parts[SKIN_PART_COUNT];
};

// A layer drawn as one picture rectangle at its own size.
struct FixedLayerSkin : SkinLayer {
    SkinAlign areaMargin[2];  // left, top
    LONG opacity;
    LONG blend;
    POINT statusOffsets[SKIN_STATUS_COUNT];  // kept, not drawn
    SkinImageRect image;
};

// Wait icon option: origin in bits 0-1, vertical and horizontal alignment above.
constexpr DWORD WAIT_ICON_SCREEN = 0;
constexpr DWORD WAIT_ICON_WINDOW = 1;
constexpr DWORD WAIT_ICON_TEXT_END = 2;
constexpr DWORD WAIT_ICON_VCENTER = 0x10;
constexpr DWORD WAIT_ICON_VBOTTOM = 0x20;
constexpr DWORD WAIT_ICON_HCENTER = 0x100;
constexpr DWORD WAIT_ICON_HRIGHT = 0x200;

struct WaitIconSkin {
    DWORD option;
    SkinAlign areaMargin[2];  // left, top
    LONG opacity;
    LONG blend;
    SkinImageRect image;
    SHORT frameCount;
    SHORT interval;  // milliseconds per cell
    POINT nextCell;  // from one cell's source rectangle to the next
};

// Push, Break, PageEnd, Auto, Skip, Fast, Voice.
constexpr UINT WAIT_ICON_KIND_COUNT = 7;

namespace AdvWindow {

// One window of a skin.
class CWindowSkinInfo {
public:
    using Layer = std::variant<VariableLayerSkin, FixedLayerSkin>;

    CWindowSkinInfo();
    // Duplicates each layer; running out of memory is reported and thrown as "copy faild".
    CWindowSkinInfo(const CWindowSkinInfo& other);
    CWindowSkinInfo& operator=(const CWindowSkinInfo&) = delete;
    virtual ~CWindowSkinInfo() = default;

    // Null gives -1, -1.
    void SetMaxSize(const SIZE* size);
    void SetMinSize(const SIZE* size);
    // Null gives 100, 100; a negative value is refused.
    HRESULT SetDefaultSize(const SIZE* size);
    SIZE GetMaxSize() const { return m_maxSize; }
    SIZE GetMinSize() const { return m_minSize; }
    SIZE GetSkinDefaultSize() const { return m_defaultSize; }

    HRESULT SetTextSkin(const WindowTextSkin* text);
    HRESULT GetTextSkin(WindowTextSkin* text) const;

    // Copies a variable (kind 0) or fixed (kind 1) layer to the end of the list.
    HRESULT AddLayer(const SkinLayer* layer);
    UINT GetLayerCount() const { return static_cast<UINT>(m_layers.size()); }
    // Null past the end.
    const SkinLayer* GetLayer(UINT index) const;

private:
    SIZE m_maxSize{};
    SIZE m_minSize{};
    SIZE m_defaultSize{};
    std::vector<Layer> m_layers;
    WindowTextSkin m_text{};
};

// The name window sizes, in their order.
constexpr UINT NAME_LEFT_MARGIN = 0;
constexpr UINT NAME_RIGHT_MARGIN = 1;
constexpr UINT NAME_WIDTH_MIN = 2;
constexpr UINT NAME_WIDTH_MAX = 3;
constexpr UINT NAME_HEIGHT = 4;
constexpr UINT NAME_SIZE_COUNT = 5;

constexpr DWORD SKIN_OPTION_NAME_EXIST = 1;
constexpr DWORD SKIN_OPTION_FACE_EXIST = 2;

// The longest skin and image-set name.
constexpr size_t SKIN_NAME_MAX = MAX_PATH;

// One complete skin, without its own name.
class CSkinInfo {
public:
    CSkinInfo() = default;
    CSkinInfo(const CSkinInfo& other) = default;
    CSkinInfo& operator=(const CSkinInfo&) = delete;
    virtual ~CSkinInfo() = default;

    LPCSTR GetImageSetName() const { return m_imageSetName; }
    HRESULT SetImageSetName(LPCSTR name);

    CWindowSkinInfo& MessageWindow() { return m_messageWindow; }
    CWindowSkinInfo& NameWindow() { return m_nameWindow; }
    const CWindowSkinInfo& MessageWindow() const { return m_messageWindow; }
    const CWindowSkinInfo& NameWindow() const { return m_nameWindow; }

    // Either pair may be null to leave it; a kind above 2 is refused.
    HRESULT SetNamePlacement(const SkinAlign* horizontal, const SkinAlign* vertical);
    // At least one pair must be asked for.
    HRESULT GetNamePlacement(SkinAlign* horizontal, SkinAlign* vertical) const;
    // Which is NAME_LEFT_MARGIN .. NAME_HEIGHT.
    HRESULT SetNameSize(UINT which, LONG value);
    LONG GetNameSize(UINT which) const;

    void SetOptionFlags(DWORD flags) { m_options = flags; }
    DWORD GetOptionFlags() const { return m_options; }

    // Refused unless blend < 7, opacity kind < 2, width and height >= 0 and
    // the frame count and interval are not 0.
    HRESULT SetWaitIcon(UINT kind, bool hidden, const WaitIconSkin& icon);
    // Null for a kind past the end.
    const WaitIconSkin* GetWaitIcon(UINT kind, bool hidden) const;
    // The seven icons of the normal or the hidden set.
    const WaitIconSkin* GetWaitIcons(bool hidden) const { return m_waitIcons[hidden ? 1 : 0]; }

private:
    char m_imageSetName[SKIN_NAME_MAX + 1] = {};
    CWindowSkinInfo m_messageWindow;
    CWindowSkinInfo m_nameWindow;
    SkinAlign m_nameHorizontal{};
    SkinAlign m_nameVertical{};
    LONG m_nameSizes[NAME_SIZE_COUNT] = {};
    WaitIconSkin m_waitIcons[2][WAIT_ICON_KIND_COUNT] = {};
    DWORD m_options = 0;
};

}  // namespace AdvWindow
