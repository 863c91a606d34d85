// The adventure's part of a slot body: its own "ADVs" block, then the blocks
// of the state it owns or drives, in one fixed order. The lasting effects and
// the 3D object have a block only while their record is active.

#include <cstring>
#include <functional>
#include <initializer_list>

#include "Common/BackLogControl/TextRecord.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffectState.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Game/AdvPart/AdvWedObject.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"

namespace AdvPart {

namespace {

// Writes and reads the adventure's share of a slot as a list of deferred block transfers that
// TransferBlocks runs one after another. SaveState and LoadState hold mirrored lists, so a block
// added or moved in one must change in the other. The ADVs block has to come first: its active
// flags tell the reader which optional blocks follow. Saving takes objects and sounds from the
// live managers, while loading puts them into m_savedObjects and m_savedSounds for a later step to
// use.
constexpr char kAdvsTag[SAVE_TAG_SIZE] = {'A', 'D', 'V', 's'};

// A strategy chunk that does not check is damage of the slot, as a damaged block is.
HRESULT StrategyLoadResult(const HRESULT hr)
{
    // Only E_FAIL is translated; success and other failure codes pass through unchanged.
    return hr == E_FAIL ? E_DAMAGED_DATA : hr;
}

// The block writers and readers of the scene state work on the plain file's handle.
HANDLE HandleOf(IRFile* const file)
{
    // A null file, or one that is not a CRWFile, yields a null handle. The handle still belongs to
    // the file and must not be closed by the caller.
    const auto* const plain = dynamic_cast<CRWFile*>(file);
    return plain ? plain->GetHandle() : nullptr;
}

// The tag serves only the error report here and need not be unique: AdvM stands for both the
// objects and the sounds. The transfer is a function so that it runs at its turn and not while the
// list is built.
struct BodyBlock {
    const char* tag;
    std::function<HRESULT()> transfer;
};

// Runs the blocks in order; the first failure is reported under its block's tag.
HRESULT TransferBlocks(const std::initializer_list<BodyBlock> blocks)
{
    for (const BodyBlock& block : blocks) {
        // Blocks after the failed one are not run, while those before it have already taken
        // effect.
        if (const HRESULT hr = block.transfer(); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error : hr=0x%08x [%s]", static_cast<unsigned>(hr),
                                 block.tag);
    }
    return S_OK;
}

// A record's block only while the record is active.
template <class Transfer>
std::function<HRESULT()> WhenActive(const bool& active, Transfer transfer)
{
    // The flag is captured by reference on purpose. In LoadState the list is built before
    // ReadAdvsBlock has filled the flags, so a copy would decide by the values from before the
    // load. An inactive record counts as success and moves no bytes.
    return [&active, transfer] { return active ? transfer() : S_OK; };
}

void WriteFlag(CSaveBlockWriter& block, const bool flag)
{
    // Stored as one byte, 0 or 1, so the layout does not depend on the size of bool.
    const BYTE value = flag ? 1 : 0;
    block.Write(&value, sizeof value);
}

// Zero-filled behind the terminator, whatever a longer earlier name left there.
void WriteName(CSaveBlockWriter& block, const char* const name)
{
    // The field has a fixed size, so the reader needs no length. "abc" gives three characters
    // followed by zeros up to ADV_3D_NAME_MAX + 1 bytes, and a longer name is cut to
    // ADV_3D_NAME_MAX characters.
    char field[ADV_3D_NAME_MAX + 1] = {};
    std::memcpy(field, name, strnlen(name, ADV_3D_NAME_MAX));
    block.Write(field, sizeof field);
}

void ReadFlag(CSaveBlockReader& block, bool* const flag)
{
    // Starts at zero, so a read that delivers nothing leaves the flag false; any nonzero byte
    // counts as true.
    BYTE value = 0;
    block.Read(&value, sizeof value);
    *flag = value != 0;
}

void ReadName(CSaveBlockReader& block, char (&name)[ADV_3D_NAME_MAX + 1])
{
    block.Read(name, sizeof name);
    // The terminator is forced because the bytes come from the file and need not contain one.
    name[ADV_3D_NAME_MAX] = '\0';
}

}  // namespace

HRESULT CTWork_Adventure::SaveState(IRWFile* const file)
{
    if (!file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The 3D object changes while it runs, so its current state is fetched into the record before
    // the AdWO block is written. The effects need no such step, as their stored parameters are
    // written directly.
    if (m_object3D.active && IsTaskActive(m_effects.object3D)) {
        if (const HRESULT hr = TCtrlWedObject_GetState(m_effects.object3D, &m_object3D.state); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    const HANDLE handle = HandleOf(file);
    // The order is part of the slot format, since the blocks are read back in sequence.
    return TransferBlocks({
        {"ADVs", [&] { return WriteAdvsBlock(file); }},
        {"CLST", [&] { return g_LocalSceneParam.Save(handle); }},
        {"ATxI", [&] { return g_AdvTextInfoPack.WriteBlock(handle); }},
        {"SVAR", [&] { return g_LocalScenarioVariable.WriteSvarBlock(handle, nullptr); }},
        {"SnrO", [&] { return SaveScenarioState(m_scenarioTask, handle); }},
        {"TREC", [&] { return g_TextRecord.WriteTrecBlock(handle); }},
        {"AdvM", [&] { return g_AdvObjectManager.WriteAdvmBlock(handle); }},
        {"AdvM", [&] { return GlobalSoundManager.WriteAdvmBlock(file); }},
        {"ASSk", [&] { return g_SoundStack.Write(handle); }},
        {"VIBB", WhenActive(m_vibration.active, [&] { return SaveVibrateState(file, &m_vibration.param); })},
        {"SHAK", WhenActive(m_shake.active, [&] { return SaveShakeState(file, &m_shake.param); })},
        {"FCSL", WhenActive(m_focusLines.active, [&] { return SaveFocusLineState(file, &m_focusLines.param); })},
        {"SMTH", WhenActive(m_smoothing.active, [&] { return SaveSmoothState(file, &m_smoothing.param); })},
        {"AdWO", WhenActive(m_object3D.active, [&] { return SaveWedObjectState(file, &m_object3D.state); })},
        {"SGL", [&] { return SGLSave(file); }},
    });
}

HRESULT CTWork_Adventure::LoadState(IRWFile* const file)
{
    if (!file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HANDLE handle = HandleOf(file);
    // The same sequence as in SaveState. The scenario is loaded into the existing m_scenarioTask,
    // while objects and sounds go to holders; StartInStrategy, for one, later transfers the sounds
    // from there to the live manager.
    return TransferBlocks({
        {"ADVs", [&] { return ReadAdvsBlock(file); }},
        {"CLST", [&] { return g_LocalSceneParam.Load(handle); }},
        {"ATxI", [&] { return g_AdvTextInfoPack.ReadBlock(handle); }},
        {"SVAR", [&] { return g_LocalScenarioVariable.ReadSvarBlock(handle, nullptr); }},
        {"SnrO", [&] { return LoadScenarioState(m_scenarioTask, handle); }},
        {"TREC", [&] { return g_TextRecord.ReadTrecBlock(handle); }},
        {"AdvM", [&] { return m_savedObjects.ReadAdvmBlock(handle); }},
        {"AdvM", [&] { return m_savedSounds.ReadAdvmBlock(file, nullptr, nullptr); }},
        {"ASSk", [&] { return g_SoundStack.Read(handle); }},
        {"VIBB", WhenActive(m_vibration.active, [&] { return LoadVibrateState(file, &m_vibration.param); })},
        {"SHAK", WhenActive(m_shake.active, [&] { return LoadShakeState(file, &m_shake.param); })},
        {"FCSL", WhenActive(m_focusLines.active, [&] { return LoadFocusLineState(file, &m_focusLines.param); })},
        {"SMTH", WhenActive(m_smoothing.active, [&] { return LoadSmoothState(file, &m_smoothing.param); })},
        {"AdWO", WhenActive(m_object3D.active, [&] { return LoadWedObjectState(file, &m_object3D.state); })},
        {"SGL", [&] { return StrategyLoadResult(SGLLoad(file)); }},
    });
}

HRESULT CTWork_Adventure::WriteAdvsBlock(IRWFile* const file)
{
    // The single writes are not checked; the writer is asked for its result once, after the
    // checksum.
    CSaveBlockWriter block(HandleOf(file));
    block.Write(kAdvsTag, sizeof kAdvsTag);
    WriteFlag(block, m_strategyActive);
    WriteFlag(block, m_subAdventureActive);
    WriteFlag(block, m_strategyWaitReleased);
    // Each record takes a flag byte and a DWORD, so the five together fill 25 bytes. They are
    // written even when inactive, which keeps the block's size constant.
    for (const auto& [active, drPrio] : {std::pair{m_vibration.active, m_vibration.drPrio},
                                         {m_shake.active, m_shake.drPrio},
                                         {m_focusLines.active, m_focusLines.drPrio},
                                         {m_smoothing.active, m_smoothing.drPrio},
                                         {m_object3D.active, m_object3D.drPrio}}) {
        WriteFlag(block, active);
        block.WriteDword(drPrio);
    }
    WriteName(block, m_object3D.scene);
    WriteFlag(block, m_object3D.visible);
    WriteName(block, m_object3D.subAnimation);
    WriteFlag(block, m_object3D.subAnimationLoop);
    // Comes last so that the checksum follows all the fields; a new field belongs above it, and at
    // the same place in ReadAdvsBlock.
    block.WriteCrc();
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

HRESULT CTWork_Adventure::ReadAdvsBlock(IRWFile* const file)
{
    CSaveBlockReader block(HandleOf(file));
    block.Expect(kAdvsTag, SAVE_TAG_SIZE);
    ReadFlag(block, &m_strategyActive);
    ReadFlag(block, &m_subAdventureActive);
    ReadFlag(block, &m_strategyWaitReleased);
    // Pairs of pointers, so the loop fills the members themselves. The records must stand in the
    // order in which WriteAdvsBlock wrote them.
    for (const auto& [active, drPrio] : {std::pair{&m_vibration.active, &m_vibration.drPrio},
                                         {&m_shake.active, &m_shake.drPrio},
                                         {&m_focusLines.active, &m_focusLines.drPrio},
                                         {&m_smoothing.active, &m_smoothing.drPrio},
                                         {&m_object3D.active, &m_object3D.drPrio}}) {
        ReadFlag(block, active);
        block.ReadDword(drPrio);
    }
    ReadName(block, m_object3D.scene);
    ReadFlag(block, &m_object3D.visible);
    ReadName(block, m_object3D.subAnimation);
    ReadFlag(block, &m_object3D.subAnimationLoop);
    // The members are already filled when the checksum is compared, so after a failure their
    // values must not be used.
    block.CheckCrc();
    // Damage found by the block reader is turned into the slot's own error code; other failures
    // are passed on as they are.
    if (block.Result() == E_DAMAGED_DATA)
        return ReportError(SRC_LOC, E_SAVE_DAMAGED);
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

}  // namespace AdvPart
