#pragma once
// The adventure's text state of message window 0: what is needed to show the
// current text page again, and the window's placement and skin.

#include "Platform/Win32Types.h"

constexpr size_t ADV_TEXT_SKIN_NAME_MAX = 64;
constexpr LONG ADV_TEXT_DEFAULT = -1;

class CAdvTextInfoPack {
public:
    CAdvTextInfoPack() = default;
    virtual ~CAdvTextInfoPack() = default;

    // Empties the page; the skin and the placement stay.
    void Reset();
    // At most 64 bytes; null or longer gives E_INVALIDARG.
    HRESULT SetSkinName(LPCSTR name);
    LPCSTR GetSkinName() const { return m_skinName; }

    DWORD PageFlags() const { return m_pageFlags; }
    DWORD VoiceId() const { return m_voiceId; }
    DWORD TextNumber() const { return m_textNumber; }
    LONG TextColor() const { return m_textColor; }
    LONG FontFace() const { return m_fontFace; }

private:
    DWORD m_pageFlags = 0;
    DWORD m_voiceId = 0;
    DWORD m_textNumber = 0;
    LONG m_textColor = ADV_TEXT_DEFAULT;
    LONG m_fontFace = ADV_TEXT_DEFAULT;
    char m_skinName[ADV_TEXT_SKIN_NAME_MAX + 1] = {};
};

// The pack of window 0, the only message window.
extern CAdvTextInfoPack g_AdvTextInfoPack;
