/*
 * Shares one open mixer device between handles and reads or sets the volume of the line each has
 * taken. The first Init opens the device and scans it: GetDstLine finds the speakers,
 * AddSourceLine their sources, and KeepLine stores the lines in which CheckControls finds a mute
 * or volume control. A handle unlinks its line from the shared chain and Close links it back, so
 * two handles cannot hold the same line. The device, the handle count and the chain are globals
 * that last until the final Close.
 */
#include "Lib/user/Mixer01.h"

#include <cstdio>
#include <vector>

#include "Lib/app/Report.h"

namespace {

HMIXER g_Mixer = nullptr;
// Counts the handles whose Init got past the scan. The device and the chain live while it is above
// zero.
int g_MixerHandles = 0;
// The sentinel of MixerLines; the lines follow in scan order.
CChain g_MixerLines;

struct MmText {
    MMRESULT code;
    const char* text;
};
const MmText kMmTexts[] = {
    {2, "hmxobj パラメータで指定したデバイス識別子は無効です。"},
    {4, "指定されたリソースは、割り当て可能な最大数のクライアントに既に割り当てられています。"},
    {5, "hmxobj パラメータで指定したハンドルは無効です。"},
    {6, "hmxobj パラメータで指定したオブジェクトは利用可能なミキサーデバイスがありません。"},
    {7, "リソースを割り当てることが出来ません。"},
    {10, "１つ以上のフラグが無効です。"},
    {11, "１つ以上のパラメータが無効です。"},
    {1024, "オーディオライン参照は無効です。"},
    {1025, "コントロール参照は無効です。"},
};

bool IsKeptSource(DWORD type)
{
    return type == MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER || type == MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC ||
           type == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
}

CMixerLine* LineOf(CChain* node)
{
    return static_cast<CMixerLine*>(node);
}

void FreeControlRing(CChain& ring)
{
    // The head is read again on each pass because the node just taken is deleted.
    while (ring.Next() != &ring) {
        CChain* const node = ring.Next();
        node->Unlink();
        delete static_cast<CMixerControl2*>(node);
    }
}

}  // namespace

CMixerControl::CMixerControl(DWORD id, DWORD type, DWORD items, const char* name)
    : id(id), type(type), itemCount(items)
{
    std::snprintf(this->name, sizeof this->name, "%s", name);
}

CMixerLine::~CMixerLine()
{
    FreeControlRing(controls);
}

CMixerControl2::CMixerControl2(const MIXERCONTROLA& control, DWORD channels)
    : CMixerControl(control.dwControlID, control.dwControlType, control.cMultipleItems, control.szName),
      channels(channels), minimum(control.Bounds.dwMinimum), maximum(control.Bounds.dwMaximum)
{
}

// Returning the code unchanged lets callers wrap a mixer call and compare in one expression. A
// code missing from the table is logged in hexadecimal: 3 with the label "mixerOpen" gives
// "mixerOpen( 0x00000003 )".
MMRESULT MmResultText(MMRESULT result, const char* label)
{
    if (result == MMSYSERR_NOERROR)
        return result;
    for (const MmText& known : kMmTexts) {
        if (known.code != result)
            continue;
        if (label)
            ReportMessage(SRC_LOC, REPORT_ERROR, "%s( %s )\n", label, known.text);
        else
            ReportMessage(SRC_LOC, REPORT_ERROR, "MMRESULT( %s )\n", known.text);
        return result;
    }
    if (label)
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s( 0x%08x )\n", label, result);
    else
        ReportMessage(SRC_LOC, REPORT_ERROR, "MMRESULT = 0x%08x\n", result);
    return result;
}

CMixerHandy::~CMixerHandy()
{
    Close();
}

bool CMixerHandy::HasScannedLines()
{
    return g_Mixer != nullptr;
}

UINT CMixerHandy::CountLines(DWORD componentType)
{
    UINT count = 0;
    for (CChain* node = g_MixerLines.Next(); node != &g_MixerLines; node = node->Next())
        count += LineOf(node)->type == componentType;
    return count;
}

BOOL CMixerHandy::Init(DWORD componentType, UINT mixerIndex)
{
    if (mixerIndex >= mixerGetNumDevs())
        return ReportError(SRC_LOC, 0);
    // An open handle keeps its line: a second Init succeeds without looking at the new component
    // type.
    if (m_open)
        return 1;
    // mixerIndex picks the device only here, for the first handle; later handles join the device
    // already open.
    if (g_MixerHandles == 0) {
        MIXERCAPSA caps{};
        if (MmResultText(mixerGetDevCapsA(mixerIndex, &caps, sizeof caps), "mixerGetDevCaps") != MMSYSERR_NOERROR ||
            MmResultText(mixerOpen(&g_Mixer, mixerIndex, 0, 0, MIXER_OBJECTF_HMIXER), "mixerOpen") !=
                MMSYSERR_NOERROR)
            return 0;
        GetDstLine(caps.cDestinations);
        // No handle is counted yet, so Close would do nothing here. The device is closed directly
        // and g_Mixer reset, which keeps HasScannedLines false.
        if (g_MixerLines.Next() == &g_MixerLines) {
            mixerClose(g_Mixer);
            g_Mixer = nullptr;
            ReportMessage(SRC_LOC, REPORT_INFO, "CMixerHandy::Init( ラインがありません )\n");
            return 0;
        }
    }
    // Counting before the search lets the failure path below call Close, which takes the count
    // back and frees the scan if no other handle is open.
    ++g_MixerHandles;
    m_open = true;
    if (componentType == 0)
        return 1;
    for (CChain* node = g_MixerLines.Next(); node != &g_MixerLines; node = node->Next())
        if (LineOf(node)->type == componentType) {
            m_line = LineOf(node);
            break;
        }
    if (!m_line) {
        Close();
        ReportMessage(SRC_LOC, REPORT_INFO, "CMixerHandy::Init( 目的のタイプがありません )\n");
        return 0;
    }
    // Out of the chain, the line is hidden from other handles and from CountLines until Close
    // returns it.
    m_line->Unlink();
    for (CChain* node = m_line->controls.Next(); node != &m_line->controls; node = node->Next()) {
        auto* const control = static_cast<CMixerControl2*>(node);
        // With several volume controls on the line, the last one in the ring is used.
        if (control->type == MIXERCONTROL_CONTROLTYPE_VOLUME)
            m_volume = control;
    }
    if (!m_volume)
        return 1;
    // One zeroed DWORD per channel serves as the buffer for both reading and writing. Without
    // memory the handle still opens, but m_volume is dropped and GetVolume and SetVolume then fail
    // in FillDetails.
    m_values.reset(new (std::nothrow) DWORD[m_volume->channels]());
    if (!m_values) {
        m_volume = nullptr;
        ReportMessage(SRC_LOC, REPORT_INFO, "CMixerHandy::Init( ヴォリューム用にメモリを確保できませんでした )\n");
    }
    return 1;
}

bool CMixerHandy::FillDetails(MIXERCONTROLDETAILS* details)
{
    if (!m_volume || !m_values)
        return ReportError(SRC_LOC, false);
    details->cbStruct = MIXERCONTROLDETAILS_SIZE;
    details->dwControlID = m_volume->id;
    details->cChannels = m_volume->channels;
    details->cMultipleItems = m_volume->itemCount;
    details->cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    details->paDetails = m_values.get();
    return true;
}

// Fetches the values of all channels into m_values but hands out that of the first; on failure
// *value is left as it was.
BOOL CMixerHandy::GetVolume(DWORD* value)
{
    MIXERCONTROLDETAILS details{};
    if (!FillDetails(&details))
        return 0;
    if (MmResultText(mixerGetControlDetailsA(g_Mixer, &details,
                                             MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE),
                     "GetVolume") != MMSYSERR_NOERROR)
        return 0;
    *value = m_values[0];
    return 1;
}

BOOL CMixerHandy::SetVolume(DWORD value)
{
    MIXERCONTROLDETAILS details{};
    if (!FillDetails(&details))
        return 0;
    for (DWORD i = 0; i < m_volume->channels; ++i)
        m_values[i] = value;
    return MmResultText(mixerSetControlDetailsA(g_Mixer, &details,
                                                MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE),
                        nullptr) == MMSYSERR_NOERROR;
}

BOOL CMixerHandy::Close()
{
    if (!m_open)
        return 0;
    m_open = false;
    // The line goes back before the count drops, so that when the last handle closes, the chain is
    // complete again and the loop below frees all of it, controls included.
    if (m_line)
        g_MixerLines.LinkNode(m_line, TRUE);
    m_values.reset();
    m_line = nullptr;
    m_volume = nullptr;
    if (g_MixerHandles > 0 && --g_MixerHandles == 0) {
        while (g_MixerLines.Next() != &g_MixerLines) {
            CMixerLine* const line = LineOf(g_MixerLines.Next());
            line->Unlink();
            delete line;
        }
        mixerClose(g_Mixer);
        g_Mixer = nullptr;
    }
    return 1;
}

void CMixerHandy::GetDstLine(DWORD destinations)
{
    for (DWORD i = 0; i < destinations; ++i) {
        MIXERLINEA line{};
        line.cbStruct = MIXERLINEA_SIZE;
        line.dwDestination = i;
        if (MmResultText(mixerGetLineInfoA(g_Mixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION),
                         "CMixerHandy::GetDstLine()") != MMSYSERR_NOERROR ||
            line.dwComponentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS)
            continue;
        // A negative result means no memory and ends the scan, keeping the lines found so far.
        // With 0 the speaker line had no mute or volume control and its sources are skipped; with
        // 1 and three connections, sources 0 to 2 are asked for.
        const int kept = KeepLine(line);
        if (kept < 0)
            return;
        for (DWORD j = 0; kept > 0 && j < line.cConnections; ++j)
            AddSourceLine(i, j);
    }
}

void CMixerHandy::AddSourceLine(DWORD destination, DWORD source)
{
    MIXERLINEA line{};
    line.cbStruct = MIXERLINEA_SIZE;
    line.dwDestination = destination;
    line.dwSource = source;
    if (MmResultText(mixerGetLineInfoA(g_Mixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE),
                     "mixerGetLineInfo( - source - )") != MMSYSERR_NOERROR ||
        line.cControls == 0 || !IsKeptSource(line.dwComponentType))
        return;
    KeepLine(line);
}

int CMixerHandy::KeepLine(const MIXERLINEA& line)
{
    auto* const node = new (std::nothrow) CMixerLine(line.dwLineID, line.dwComponentType, 0, line.szName);
    if (!node)
        return ReportError(SRC_LOC, -1);
    // A failed query and a line without wanted controls are treated alike: the node is deleted
    // together with any controls already linked to it.
    if (CheckControls(node, line.dwLineID, line.cControls, line.cChannels) <= 0) {
        delete node;
        return 0;
    }
    g_MixerLines.LinkNode(node, TRUE);
    return 1;
}

int CMixerHandy::CheckControls(CMixerLine* line, DWORD lineId, DWORD count, DWORD channels)
{
    std::vector<MIXERCONTROLA> controls(count);
    MIXERLINECONTROLSA request{};
    request.cbStruct = MIXERLINECONTROLSA_SIZE;
    request.dwLineID = lineId;
    request.cControls = count;
    request.cbmxctrl = MIXERCONTROLA_SIZE;
    request.pamxctrl = controls.data();
    if (MmResultText(mixerGetLineControlsA(g_Mixer, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL),
                     "CheckControls") != MMSYSERR_NOERROR)
        return -1;
    int kept = 0;
    for (const MIXERCONTROLA& control : controls) {
        const bool mute = control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
        if (!mute && control.dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
            continue;
        // A mute control is given one channel for the whole line; a volume control gets the line's
        // channel count, which later sizes m_values.
        auto* const node = new (std::nothrow) CMixerControl2(control, mute ? 1 : channels);
        if (!node)
            return -1;
        line->controls.LinkNode(node, TRUE);
        ++kept;
    }
    return kept;
}
