/*
 * Declares one object that ties text, skin, geometry and motion together, so callers steer the
 * window through it and not through its parts. AdvWindowSetup feeds Init and WindowSkinSet feeds
 * SetSkin, while separate calls pass text, position and size. State is held in three places: bits
 * in m_flags, a motion state number, and the motion object itself, which may be absent. The inline
 * queries only read or forward that state, and those about typing progress look at the message
 * text alone.
 */
#pragma once
// The message window's task work: the message text and the name text on two
// shared glyph pages, the skin's textures and the two layer sets that draw the
// message window and the name window, the open and close motion and the skin's
// click-wait icon records.

#include <memory>

#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/AdvText.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/AdvWindowMotion.h"
#include "Common/WindowControl/SkinVTextureList.h"
#include "Common/WindowControl/WindowRender.h"
#include "Common/WindowControl/WindowSkinInfo.h"

class CAdvTextInfoPack;
class CTaskInfo;

namespace AdvWindow {
class CSkinImageList;
}

struct AdvWindowSetup {
    DWORD mvPrio;
    DWORD drPrio;
    UINT textureCount;
    const UINT* textureSizes;
    GsUIF::CControl* control;  // may be null
    WORD itemId;
    UINT lineCount;  // the message text's line capacity
    CAdvTextInfoPack* textState;
};

// The skins, icons and images are held by pointer, so they must stay alive for as long as the set
// is used. The alignments and nameSizes are held by value.
struct WindowSkinSet {
    const AdvWindow::CWindowSkinInfo* messageWindow;
    const AdvWindow::CWindowSkinInfo* nameWindow;
    SkinAlign nameHorizontal;
    SkinAlign nameVertical;
    LONG nameSizes[AdvWindow::NAME_SIZE_COUNT];
    const WaitIconSkin* normalIcons;  // WAIT_ICON_KIND_COUNT each
    const WaitIconSkin* hiddenIcons;
    const AdvWindow::CSkinImageList* images;
};

// Flags.
constexpr DWORD ADV_WINDOW_MESSAGE_DRAWN = 0x1;
// These are single bits that combine in m_flags: a shown window with its message drawn has 0x10 |
// 0x1 = 0x11.
constexpr DWORD ADV_WINDOW_NAME_DRAWN = 0x2;
constexpr DWORD ADV_WINDOW_SHOWN = 0x10;
constexpr DWORD ADV_WINDOW_CLEAR_REQUESTED = 0x100;

// Motion states.
constexpr DWORD ADV_MOTION_CREATED = 0;
// Motion states are plain numbers, not bits, so compare them for equality. A test such as state &
// ADV_MOTION_IDLE would also hold for 5, the running state.
constexpr DWORD ADV_MOTION_IDLE = 1;
constexpr DWORD ADV_MOTION_REQUESTED = 3;
constexpr DWORD ADV_MOTION_REQUESTED_CLOSED = 4;
constexpr DWORD ADV_MOTION_RUNNING = 5;

// Motion kinds.
constexpr UINT ADV_MOTION_OPEN = 0;
// Kinds and states overlap in value: 1 is SHOW here but IDLE among the states, so the two must not
// be mixed.
constexpr UINT ADV_MOTION_SHOW = 1;
constexpr UINT ADV_MOTION_CLOSE = 2;
constexpr UINT ADV_MOTION_HIDE = 3;

class CTWork_AdvWindow : public ITaskWork {
public:
    CTWork_AdvWindow() = default;
    ~CTWork_AdvWindow() override;
    // m_motion has a single owner, and the text callbacks receive the work's address as their
    // owner, so the object is tied to one place and cannot be copied.
    CTWork_AdvWindow(const CTWork_AdvWindow&) = delete;
    CTWork_AdvWindow& operator=(const CTWork_AdvWindow&) = delete;

    HRESULT Init(CTaskInfo* task, const AdvWindowSetup* setup);
    void Release();
    HRESULT SetSkin(int index, const WindowSkinSet* set);
    HRESULT SetPosition(const POINT* position);
    // No size or a negative side: the message window skin's default size.
    HRESULT SetSize(const SIZE* size);
    HRESULT GetPosition(POINT* position) const;
    HRESULT GetSize(SIZE* size) const;

    void ShowNow();
    void HideNow();
    HRESULT StartMotion(UINT kind, const DWORD* duration);
    // 1 without a motion.
    HRESULT FinishMotion();
    bool IsShown() const { return (m_flags & ADV_WINDOW_SHOWN) != 0; }
    // False both when no motion object exists and when one is still held but has finished, so a
    // false result does not mean that m_motion is null.
    bool IsInMotion() const { return m_motion && !m_motion->IsFinished(); }

    // The first line record is the speaker's name when hasName is set.
    HRESULT SetText(int textNumber, UINT startLine, UINT startOffset, bool hasName, UINT lineCount,
                    const BYTE* lines, const SAdvTextInfoSets& sets, BYTE revealMode);
    void ClearText();
    // Only sets the bit and leaves the text as it is at this moment; ClearText is the direct call.
    void RequestClear() { m_flags |= ADV_WINDOW_CLEAR_REQUESTED; }
    HRESULT RedrawText();
    HRESULT ShowAllText() { return m_messageText.ShowAll(); }
    // Looks at the message text alone; the name text has no part in the answer.
    bool IsTyping() const { return m_messageText.IsRevealing(); }
    HRESULT SetSimpleText(bool on, bool refresh);
    HRESULT GetTextRect(RECT* rect);
    int GetTextCharCount() const { return m_messageText.GetCharsAdded(); }

    HRESULT GetWaitIcon(bool shownSet, UINT kind, const WaitIconSkin** icon,
                        AdvWindow::CSkinVTextureList** textures);
    HRESULT SuspendTextures();
    HRESULT ResumeTextures();

    // The task's functions.
    HRESULT Move(DWORD elapsed);
    void Draw();

    // The text callbacks; the owner is the work.
    static HRESULT MessageBaseStyle(SAdvTextStyle* style, SAdvTextCharStyle* charStyle, void* owner);
    // Static, so there is no this pointer: the object comes in through owner, which must be the
    // address of the work.
    static HRESULT NameBaseStyle(SAdvTextStyle* style, SAdvTextCharStyle* charStyle, void* owner);
    static HRESULT CharStyle(STextCharAttr* attribute, const SAdvTextStyle* style, const SAdvTextCharStyle* charStyle,
                             void* owner);
    static DWORD Colour(DWORD number, void* owner);

    DWORD GetFlags() const { return m_flags; }
    DWORD GetMotionState() const { return m_motionState; }
    int GetSkinIndex() const { return m_skinIndex; }
    const AdvWindow::CWindowSkinInfo* GetMessageSkin() const { return m_messageSkin; }
    const AdvWindow::CWindowSkinInfo* GetNameSkin() const { return m_nameSkin; }
    CAdvTextInfoPack* GetTextState() const { return m_textState; }
    CAdvText& MessageText() { return m_messageText; }
    CAdvText& NameText() { return m_nameText; }
    AdvWindow::CWindowRender& MessageRender() { return m_messageRender; }
    AdvWindow::CWindowRender& NameRender() { return m_nameRender; }
    CTextFieldCharTextureBuffer& GlyphPages() { return m_glyphPages; }
    POINT GetNameOrigin() const { return m_nameOrigin; }

private:
    HRESULT InitTexts(const AdvWindowSetup& setup);
    HRESULT Layout();
    void SetLevel(UINT level);
    void ShowHitItems(bool show);

    DWORD m_flags = 0;
    CTaskInfo* m_task = nullptr;
    CAdvText m_nameText;
    CAdvText m_messageText;
    // Declared after both texts, so it is destroyed before them, members being destroyed in
    // reverse order. Moving this line changes the teardown order.
    CTextFieldCharTextureBuffer m_glyphPages;
    CAdvTextInfoPack* m_textState = nullptr;
    AdvWindow::CSkinVTextureList m_skinTextures;
    int m_skinIndex = -1;
    // Null until a skin is set, like m_nameSkin, so users of the getters must allow for null.
    // Neither pointer owns its skin.
    const AdvWindow::CWindowSkinInfo* m_messageSkin = nullptr;
    const AdvWindow::CWindowSkinInfo* m_nameSkin = nullptr;
    const WaitIconSkin* m_normalIcons = nullptr;
    const WaitIconSkin* m_hiddenIcons = nullptr;
    AdvWindow::CWindowRender m_messageRender;
    AdvWindow::CWindowRender m_nameRender;
    SkinAlign m_nameHorizontal{};
    SkinAlign m_nameVertical{};
    LONG m_nameSizes[AdvWindow::NAME_SIZE_COUNT] = {};
    POINT m_position{};
    SIZE m_size{};
    POINT m_nameOrigin{};
    DWORD m_motionState = ADV_MOTION_CREATED;
    // Sole owner of the running motion: assigning another one deletes the old object.
    std::unique_ptr<IAdvWindowMotionBase> m_motion;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_hitItem = nullptr;
};
