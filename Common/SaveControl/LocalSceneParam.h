#pragma once
// Where the story stands and how its text looks now: the scenario file and the
// position in it, the call stack, the text font and colours, the message
// window, the scene caption and a small stack of captions. Saved into each slot
// file as the blocks "LSNP" and "CLST".

#include <deque>

#include "Platform/Win32Types.h"

constexpr size_t SCENE_CAPTION_SIZE = 36;
constexpr size_t SCENE_NAME_SIZE = 128;
constexpr DWORD SCENE_CAPTION_STACK_SIZE = 10;
constexpr LONG SCENE_FONT_SIZE_MIN = 10;
constexpr LONG SCENE_FONT_SIZE_MAX = 1000;
constexpr LONG SCENE_FONT_SIZE_DEFAULT = 100;
constexpr DWORD SCENE_FONT_COLOR_DEFAULT = 0xFFFFFF;

// One entry of the scenario call stack; the parameter flag is not saved.
struct SceneCallRecord {
    char scenarioName[SCENE_NAME_SIZE + 1];
    char returnLabel[SCENE_NAME_SIZE + 1];
    DWORD value;
    BYTE hasParameters;
};

// The fields in the order of the "LSNP" block; the texts have a terminator
// in memory that is not saved.
struct LocalSceneParamRecord {
    char caption[SCENE_CAPTION_SIZE + 1];
    char scenarioName[SCENE_NAME_SIZE + 1];
    DWORD scriptPos;          // byte offset of the current command in its code block
    DWORD positionCompanion;  // 0 at every position change
    DWORD reserved5;
    DWORD scriptParam;
    DWORD reserved7;
    DWORD reserved8;
    DWORD fontSize;  // percent of the window's font size
    DWORD fontColor;  // 0xRRGGBB
    DWORD fontSubColor;
    DWORD fontSubColor2;
    DWORD reserved13;
    DWORD currentWindow;
    DWORD bustupMode;
    char captionStack[SCENE_CAPTION_STACK_SIZE][SCENE_CAPTION_SIZE + 1];
    DWORD captionDepth;
};

class CLocalSceneParam {
public:
    CLocalSceneParam();

    const char* GetScenarioName() const { return m_record.scenarioName; }
    // A name beyond 128 bytes is cut and answers STRSAFE_E_INSUFFICIENT_BUFFER.
    HRESULT SetScenarioName(const char* name);
    DWORD GetScriptPos() const { return m_record.scriptPos; }
    void SetScriptPos(DWORD offset) { m_record.scriptPos = offset; }
    void SetPositionCompanion(DWORD value) { m_record.positionCompanion = value; }
    void SetScriptParam(DWORD value) { m_record.scriptParam = value; }

    LONG GetFontSize() const { return static_cast<LONG>(m_record.fontSize); }
    // 10 to 1000; else E_INVALIDARG and no change.
    HRESULT SetFontSize(LONG percent);
    DWORD GetFontColor() const { return m_record.fontColor; }
    void SetFontColor(DWORD color) { m_record.fontColor = color; }
    DWORD GetFontSubColor() const { return m_record.fontSubColor; }
    void SetFontSubColor(DWORD color) { m_record.fontSubColor = color; }
    void SetFontSubColor2(DWORD color) { m_record.fontSubColor2 = color; }
    DWORD GetCurrentWindow() const { return m_record.currentWindow; }
    // Only window 0 exists.
    HRESULT SetCurrentWindow(DWORD index);
    // Keeps the low 4 bits.
    HRESULT SetBustupMode(DWORD mode);

    // The text cut to 36 bytes; a null text or a negative length changes nothing.
    HRESULT SetCaption(const char* text, int length);
    const char* GetCaption() const { return m_record.caption; }
    HRESULT PushCaption();
    HRESULT PopCaption();
    void ClearCaptionStack() { m_record.captionDepth = 0; }
    DWORD GetCaptionDepth() const { return m_record.captionDepth; }

    HRESULT PushCall(const SceneCallRecord* record);
    // The newest record.
    HRESULT PopCall(SceneCallRecord* record);
    size_t GetCallDepth() const { return m_calls.size(); }

    // A new game: zeros, no calls, font size 100, white text, scenario "main".
    void Reset();
    const LocalSceneParamRecord& GetRecord() const { return m_record; }

    // "LSNP" and then "CLST" at the handle's position.
    HRESULT Save(HANDLE file) const;
    // A failure leaves what was read before it.
    HRESULT Load(HANDLE file);

private:
    HRESULT WriteSceneParamBlock(HANDLE file) const;
    HRESULT ReadSceneParamBlock(HANDLE file);
    HRESULT WriteCallStackBlock(HANDLE file) const;
    HRESULT ReadCallStackBlock(HANDLE file);

    LocalSceneParamRecord m_record;
    // Pushed and popped at the back; the front is the oldest call.
    std::deque<SceneCallRecord> m_calls;
};

extern CLocalSceneParam g_LocalSceneParam;

// The caption of the scene parameters and its terminator (37 bytes).
void GetSceneCaption(char* out);
