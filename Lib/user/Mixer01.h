#pragma once
// One volume control of the Windows mixer: the speakers or one of their
// sources. The first handle scans the mixer into a shared chain of lines with
// their mute and volume controls; each handle takes the line of its type and
// gives it back when closed; the last close frees the chain.

#include <memory>

#include "Lib/app/Chain.h"
#include "Platform/Media/Mixer.h"

class CMixerControl : public CChain {
public:
    CMixerControl(DWORD id, DWORD type, DWORD items, const char* name);
    ~CMixerControl() override = default;

    DWORD id;
    DWORD type;
    DWORD itemCount;
    char name[MIXER_LONG_NAME_CHARS];
};

class CMixerLine : public CMixerControl {
public:
    using CMixerControl::CMixerControl;
    ~CMixerLine() override;

    // The head of the ring of the line's kept controls.
    CChain controls;
};

class CMixerControl2 : public CMixerControl {
public:
    CMixerControl2(const MIXERCONTROLA& control, DWORD channels);
    ~CMixerControl2() override = default;

    DWORD channels;
    DWORD minimum;
    DWORD maximum;
};

// Logs a nonzero MMRESULT with its text ("%s( %s )\n" with a label) and returns it.
MMRESULT MmResultText(MMRESULT result, const char* label);

class CMixerHandy {
public:
    CMixerHandy() = default;
    virtual ~CMixerHandy();
    CMixerHandy(const CMixerHandy&) = delete;
    CMixerHandy& operator=(const CMixerHandy&) = delete;

    // Component type 0 only keeps the mixer open. 1, or 0.
    BOOL Init(DWORD componentType, UINT mixerIndex);
    BOOL GetVolume(DWORD* value);
    // Every channel gets the value.
    BOOL SetVolume(DWORD value);
    BOOL Close();

    // Whether the scan of the mixer is held (a handle is open).
    static bool HasScannedLines();
    // Lines of the type in the scan that no handle has taken yet.
    static UINT CountLines(DWORD componentType);

private:
    bool FillDetails(MIXERCONTROLDETAILS* details);
    static void GetDstLine(DWORD destinations);
    static void AddSourceLine(DWORD destination, DWORD source);
    // Appends a line with its kept controls to the chain: 1, 0 without any, -1 without memory (reported).
    static int KeepLine(const MIXERLINEA& line);
    static int CheckControls(CMixerLine* line, DWORD lineId, DWORD count, DWORD channels);

    bool m_open = false;
    CMixerLine* m_line = nullptr;
    CMixerControl2* m_volume = nullptr;
    std::unique_ptr<DWORD[]> m_values;
};
