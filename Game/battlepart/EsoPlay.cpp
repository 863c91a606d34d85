/*
 * Steps effect compositions frame by frame and turns their commands into objects taken from the
 * pool in g_EsoShared. FileRead or BeginControlFile prepares the data, ResetObjects takes the
 * player's root object, and AdvanceTimeline then moves play on by one frame. StepEntry runs the
 * commands due in that frame and StepInstance does the same for referenced compositions; both
 * leave their context in members that the command code reads, so the order of assignments there
 * matters. Objects are held as pool indexes, with -1 for none, and DrawAll draws the shared tree.
 */
#include "Game/battlepart/EsoPlay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Game/battlepart/EsoCamera.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

namespace {

// Used when TakeFrameRate finds no usable rate, so that times can still be turned into frames.
constexpr DWORD FALLBACK_FRAME_RATE = 30;
constexpr DWORD TEXTURE_JOB_PRIORITY = 1000;
// Set-up flag bits that keep a type 1 command to its own frame range.
constexpr INT RANGED_SETUP_FLAGS = 0x01 | 0x04 | 0x08 | 0x10;

// Counts up with each player built, also for one that then takes an explicit id.
int s_nextPlayerId = 0;

// Commands of these types still run when their start was missed, after a jump or with a start
// before frame 0.
bool IsCatchUpType(int type)
{
    return type == 1 || type == 3 || type == 57 || type == 58;
}

// For these types the target is an index into m_soundSlots, not into the object pool, so it must
// not be used to reach a pool object.
bool IsSoundSlotType(int type)
{
    return type >= 22 && type <= 25;
}

}  // namespace

CTestESOPlay::CTestESOPlay()
    : m_controlSounds(ESO_MAP_IDS, -1),
      m_fadeStart{},
      m_objectMap(ESO_MAP_SIZE, -1),
      m_soundSlots(ESO_MAP_SIZE, -1),
      m_instances(static_cast<size_t>(ESO_ENTRY_MAX * ESO_INSTANCE_MAX)),
      m_playerId(s_nextPlayerId++)
{
    ClearState();
}

// The delegated constructor draws a fresh id first, which is then replaced; the number drawn is
// not given out again.
CTestESOPlay::CTestESOPlay(const int playerId) : CTestESOPlay()
{
    m_playerId = playerId;
}

CTestESOPlay::~CTestESOPlay()
{
    FileRelease();
    // Objects left in the shared pool would stay under the global root and be drawn on.
    if (g_EsoShared.objects)
        ReleaseAllObjects();
}

// Only overwrites fields and gives nothing back to the pool. On a player that holds objects it
// would lose their indexes and leave them marked in use; ResetObjects is the call for that case.
void CTestESOPlay::ClearState()
{
    m_singleFile = m_pause = m_stepRequest = m_playing = m_instanceEnd = false;
    m_controlValues[0] = m_controlValues[1] = -1;
    m_frameRate = 0;
    m_frame = 0;
    // A minimum is kept here, so INT_MAX stands for no value yet.
    m_firstVisible = INT_MAX;
    m_currentEntry = 0;
    m_currentFrame = 0;
    m_currentFile = nullptr;
    std::fill(m_objectMap.begin(), m_objectMap.end(), -1);
    std::fill(m_soundSlots.begin(), m_soundSlots.end(), -1);
    m_currentObject = -1;
    m_commandStart = m_commandEnd = 0;
    for (int e = 0; e < ESO_ENTRY_MAX; ++e) {
        m_instanceCounts[e] = 0;
        m_placements[e] = EsoPlacement{{0, 0, 0}, {1, 1, 1}, -1, -1};
        m_entryFlags[e] = EsoEntryFlags{};
    }
    m_instanceMode = false;
    m_halfWidth = m_halfHeight = 0;
    m_currentInstance = nullptr;
    for (int i = 0; i < 3; ++i) {
        m_entryPosition[i] = 0;
        m_entryScale[i] = 1;
    }
    m_mirror = false;
    m_allDone = false;
    m_section = 0;
    m_jumpPending = m_frameEvent = false;
    m_variant = m_linkMask = 0;
    m_root = nullptr;
    m_rootIndex = -1;
    m_parentA = m_parentB = -1;
    m_anchor = -1;
    std::fill(std::begin(m_followers), std::end(m_followers), -1);
    m_anchorPresent = false;
    m_lastVisible = -1;
}

// Returns 0 on success and -1 after a report. The playing flags are set only on success, so a new
// player whose read failed stays idle in AdvanceTimeline.
int CTestESOPlay::FileRead(LPCSTR fileName, LPCSTR compositionName)
{
    // One separator between the folder and the name; the archive is named after the folder.
    std::string folder = g_EsoShared.effectFolder;
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    // A null fileName gives a path that ends at the folder; it then serves only for the report,
    // because accepted is false.
    const std::string path = std::string(GetAppFolder(AppFolder::HdData)) + folder + "\\" + (fileName ? fileName : "");
    const std::string archive = folder + ".zpak";
    // A name from the script that could leave the effect folder is never opened.
    const bool accepted = fileName && IsAcceptedLooseName(fileName);
    if (!accepted || OpenEsoFile(path.c_str(), &m_single, compositionName, archive.c_str()) != ESO_READERR_NONE) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ＥＳＯファイルが存在しません。\n FileName = %s \n", path.c_str());
        return -1;
    }
    m_playing = true;
    m_singleFile = true;
    return 0;
}

// m_playing doubles as the mark that data is held: without it nothing is released, which makes a
// second call harmless.
void CTestESOPlay::FileRelease()
{
    if (!m_playing)
        return;
    if (m_singleFile)
        FreeEsoFileData(&m_single);
    else
        FreeControlData();
    m_playing = false;
}

void CTestESOPlay::BeginControlFile()
{
    // Must come before m_singleFile changes, because FileRelease chooses by that flag which data
    // to free.
    FileRelease();
    m_controlValues[0] = m_controlValues[1] = -1;
    m_singleFile = false;
    m_frame = 0;
    // Whatever the loading leaves is released with the control data.
    m_playing = true;
}

void CTestESOPlay::FreeControlData()
{
    m_controls.clear();
    for (EsoFileData& entry : m_entries)
        FreeEsoFileData(&entry);
    m_entries.clear();
}

// Takes the first free slot and marks it at once, so the next call cannot return the same one.
// Gives -1 when the pool is full or absent, and callers must test for it.
int CTestESOPlay::GetNewObject()
{
    if (CTest3DObject* const pool = g_EsoShared.objects)
        for (int i = 0; i < ESO_OBJECT_POOL_SIZE; ++i)
            if (!pool[i].IsInUse()) {
                pool[i].SetInUse(true);
                return i;
            }
    ReportMessage(SRC_LOC, REPORT_ERROR, "オブジェクト確保できません。最大を超えました。");
    return -1;
}

// Gives an object and its shadow back to the pool. The object itself is not Reset here;
// ReleaseObject does that afterwards.
void CTestESOPlay::UnUseObject(CTest3DObject* object)
{
    if (!object) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "開放オブジェクトがＮＵＬＬです。");
        return;
    }
    object->ReleaseDeviceTexture();
    object->SetTextureIndex(-1);
    object->SetInUse(false);
    // The shadow's index is stored only with its holder, so the slot has to be given back here or
    // it would stay in use.
    if (CTest3DObject* const shadow = object->GetShadow()) {
        shadow->SetInUse(false);
        shadow->Reset();
        object->SetShadow(-1, nullptr);
    }
}

// Takes the index by reference and sets it to -1, so releasing the same variable twice does
// nothing the second time. Without a pool the index is left as it is.
void CTestESOPlay::ReleaseObject(int& index)
{
    if (index < 0 || !g_EsoShared.objects)
        return;
    CTest3DObject& object = g_EsoShared.objects[index];
    UnUseObject(&object);
    object.Reset();
    index = -1;
}

void CTestESOPlay::ReleaseAllObjects()
{
    for (int& index : m_objectMap)
        ReleaseObject(index);
    for (EsoPlacement& placement : m_placements) {
        ReleaseObject(placement.objectA);
        ReleaseObject(placement.objectB);
    }
    for (int& follower : m_followers)
        ReleaseObject(follower);
    ReleaseObject(m_rootIndex);
    // The pointer leads into the slot just given back, so it goes together with the index.
    m_root = nullptr;
}

// Brings the player back to its state before the first frame with a new root. Loaded files,
// textures, m_frame and m_frameRate are kept.
void CTestESOPlay::ResetObjects()
{
    // Has to run before the fills below, which overwrite the placement indexes it needs to find
    // the objects.
    ReleaseAllObjects();
    std::fill(m_soundSlots.begin(), m_soundSlots.end(), -1);
    std::fill(m_controlSounds.begin(), m_controlSounds.end(), -1);
    for (int e = 0; e < ESO_ENTRY_MAX; ++e) {
        m_placements[e] = EsoPlacement{{0, 0, 0}, {1, 1, 1}, -1, -1};
        m_instanceCounts[e] = 0;
        m_entryFlags[e] = EsoEntryFlags{};
    }
    m_pause = m_stepRequest = false;
    m_anchorPresent = false;
    m_anchor = -1;
    m_jumpPending = false;
    m_allDone = false;
    m_instanceEnd = false;
    m_variant = m_linkMask = 0;
    m_currentObject = -1;
    m_single.frameCounter = 0;
    for (EsoFileData& entry : m_entries)
        entry.frameCounter = 0;
    m_rootIndex = GetNewObject();
    // With a full pool the player has no root, and CreatePlacement then makes no objectA.
    m_root = m_rootIndex >= 0 ? &g_EsoShared.objects[m_rootIndex] : nullptr;
    if (m_root)
        m_root->SetAlpha(1.0f);
    for (int i = 0; i < 3; ++i) {
        m_entryPosition[i] = 0;
        m_entryScale[i] = 1;
    }
    m_section = 0;
    // GetAnchorObjectIndex therefore names the root right after a reset.
    m_lastVisible = m_rootIndex;
}

// Looks up without making anything: an index out of range gives -1 with no report. Entry 2, block
// 3, id 45 is slot 2 x 31000 + 3 x 1000 + 45 = 65045.
int CTestESOPlay::GetMappedObject(int entry, int block, int id) const
{
    if (entry < 0 || entry >= ESO_MAP_ENTRIES || block < 0 || block >= ESO_MAP_BLOCKS || id < 0 || id >= ESO_MAP_IDS)
        return -1;
    return m_objectMap[static_cast<size_t>(entry * ESO_MAP_ENTRY_SPAN + block * ESO_MAP_IDS + id)];
}

// Sound slots have no blocks but use the same entry span as the object map, so only the first 1000
// slots of a span are used: entry 2, id 5 is slot 62005. StepEntry and StepInstance compute the
// same index.
int CTestESOPlay::GetSoundSlot(int entry, int id) const
{
    if (entry < 0 || entry >= ESO_MAP_ENTRIES || id < 0 || id >= ESO_MAP_IDS)
        return -1;
    return m_soundSlots[static_cast<size_t>(entry * ESO_MAP_ENTRY_SPAN + id)];
}

// An id keeps its pool object from frame to frame until it is released. Block 0 belongs to the
// entry's own commands and an instance uses the block in its number, so equal ids in different
// blocks do not meet.
int CTestESOPlay::MapObject(int entry, int block, int id)
{
    if (entry < 0 || entry >= ESO_MAP_ENTRIES || block < 0 || block >= ESO_MAP_BLOCKS || id < 0 || id >= ESO_MAP_IDS)
        return ReportError(SRC_LOC, -1);
    int& index = m_objectMap[static_cast<size_t>(entry * ESO_MAP_ENTRY_SPAN + block * ESO_MAP_IDS + id)];
    // When the pool is full the slot stays -1, and the next use of the id tries again.
    if (index < 0)
        index = GetNewObject();
    return index;
}

int CTestESOPlay::Frames(float seconds) const
{
    // The result is cut towards zero: 0.99 seconds at rate 30 is 29.7 and gives frame 29. The
    // negated test below also catches NaN, which fails any comparison and becomes 0.
    const float frames = seconds * static_cast<float>(m_frameRate);
    // Times from a damaged file stay within what frame arithmetic can hold.
    if (!(frames > -1e9f))
        return std::isnan(frames) ? 0 : -1000000000;
    if (frames > 1e9f)
        return 1000000000;
    return static_cast<int>(frames);
}

// Only the first type 1 command counts; a rate outside 1 to below 1000000 there leads to the
// fallback, even if a later command has a good one. A rate of 29.97 is stored as 29.
void CTestESOPlay::TakeFrameRate(const EsoComposition& composition)
{
    for (const EsoCommand& command : composition.commands)
        if (command.type == 1) {
            const float rate = EsoParamFloat(command, ESO_SETUP_FRAME_RATE);
            if (rate >= 1.0f && rate < 1e6f) {
                m_frameRate = static_cast<DWORD>(rate);
                return;
            }
            break;
        }
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : frame rate, %u used", FALLBACK_FRAME_RATE);
    m_frameRate = FALLBACK_FRAME_RATE;
}

// One call is one frame. In pause it moves only after RequestStep, and that request is used up by
// the step.
int CTestESOPlay::AdvanceTimeline()
{
    if (!m_playing || (m_pause && !m_stepRequest))
        return 0;
    // Cleared only when a step really runs, so the flag of the last step can still be read during
    // pause.
    m_frameEvent = false;
    if (m_singleFile) {
        const int entry = 0;
        // A jump can skip frame 0, so the placement is also made here; it must exist before
        // StepEntry reads its indexes.
        if (m_single.frameCounter == 0 || m_jumpPending)
            CreatePlacement(entry);
        if (!m_allDone)
            StepEntry(entry, m_single, static_cast<int>(m_single.frameCounter));
        // With hold set, m_allDone is taken back and the next call starts again at frame 0.
        // Otherwise it stays set: later calls skip StepEntry and just hide the entry again, until
        // ResetObjects clears it.
        if (m_allDone) {
            m_single.frameCounter = 0;
            EsoEntryFlags& flags = m_entryFlags[entry];
            if (flags.hold) {
                flags.finished = true;
                flags.stop = false;
                m_allDone = false;
            } else {
                SetEntryVisible(entry, false);
            }
        } else {
            ++m_single.frameCounter;
        }
    } else {
        StepControlFile(static_cast<int>(m_frame));
    }
    // Cleared after the step, because StepEntry tests it to let earlier commands catch up.
    m_jumpPending = false;
    ++m_frame;
    if (m_pause)
        m_stepRequest = false;
    return m_pause ? 1 : 0;
}

void CTestESOPlay::CreatePlacement(int entry)
{
    // Made once per reset: a new pair at every restart would leave the old pair in the pool.
    CTest3DObject* const pool = g_EsoShared.objects;
    EsoPlacement& placement = m_placements[entry];
    if (!pool)
        return;
    // The two halves are tested separately, so one that found no free slot or no parent is tried
    // again at the next call without a second copy of the other.
    if (placement.objectA < 0 && m_root) {
        placement.objectA = GetNewObject();
        if (placement.objectA >= 0)
            pool[placement.objectA].SetBaseObject(m_root, m_rootIndex, false);
    }
    if (placement.objectB < 0 && g_EsoShared.root) {
        placement.objectB = GetNewObject();
        if (placement.objectB >= 0)
            pool[placement.objectB].SetBaseObject(g_EsoShared.root, 0, false);
    }
}

// Dropping the request keeps a RequestStep made while running from causing a step in the next
// pause.
bool CTestESOPlay::TogglePause()
{
    m_pause = !m_pause;
    m_stepRequest = false;
    return m_pause;
}

void CTestESOPlay::JumpToMarker(int marker)
{
    // With markers at 30 and 90, marker 1 goes to frame 30, and markers 2 and 3 both go to 90. A
    // negative marker goes to frame 0 but is stored here unchanged.
    m_section = marker;
    // The start of the n-th marker record (of the last one when there are fewer); frame n without any.
    int frame = std::max(marker, 0);
    if (marker > 0) {
        int seen = 0;
        for (const EsoControlRecord& record : m_controls)
            if (record.type == 14) {
                frame = record.start;
                if (++seen == marker)
                    break;
            }
    }
    m_frame = static_cast<DWORD>(frame);
    if (m_singleFile)
        m_single.frameCounter = static_cast<DWORD>(frame);
    // Nothing moves yet: the next AdvanceTimeline plays the new frame and lets commands that began
    // earlier catch up.
    m_jumpPending = true;
}

// Runs one frame of an entry: it sets the shared context, tests for the end, runs the entry's
// commands and last its instances. The context lives in members, so one step must finish before
// another begins.
void CTestESOPlay::StepEntry(int entry, EsoFileData& file, int frame)
{
    // Without a selected composition the entry does nothing and never reports its end.
    if (file.selected < 0)
        return;
    EsoComposition& composition = file.compositions[static_cast<size_t>(file.selected)];
    CTest3DObject* const pool = g_EsoShared.objects;
    EsoPlacement& placement = m_placements[entry];
    for (int i = 0; i < 3; ++i) {
        placement.position[i] = m_entryPosition[i] = file.position[i];
        placement.scale[i] = m_entryScale[i] = file.scale[i];
    }
    m_mirror = file.mirror != 0;
    // Object A carries the entry's position, and for a mirrored entry a negative x scale that
    // flips what hangs below it.
    if (frame == 0 && pool && placement.objectA >= 0) {
        CTest3DMatrix& a = pool[placement.objectA].Matrix();
        a.SetPosition(m_entryPosition[0], m_entryPosition[1], m_entryPosition[2]);
        if (m_mirror)
            a.SetScale(-1, 1, 1);
    }
    // A held entry kept its objects shown at the end of the last run; they are hidden before frame
    // 0 runs again.
    if (frame == 0 && m_entryFlags[entry].finished)
        SetEntryVisible(entry, false);
    m_parentA = placement.objectA;
    m_parentB = placement.objectB;
    m_instanceEnd = false;
    m_firstVisible = INT_MAX;
    m_currentEntry = entry;
    m_currentFile = &file;
    m_currentFrame = frame;
    m_instanceMode = false;
    m_currentInstance = nullptr;
    m_halfWidth = static_cast<float>(composition.header.width) / 2.0f;
    m_halfHeight = static_cast<float>(composition.header.height) / 2.0f;
    // Must precede the end test: with a rate of 0 the length would be 0 frames and play would end
    // at once. The rate is kept for the player, so the first composition stepped decides it for
    // later entries too.
    if (m_frameRate == 0)
        TakeFrameRate(composition);
    // Ends at the first frame not below the length, also when the length is not a whole number of frames.
    if (static_cast<float>(frame) >= composition.header.length * static_cast<float>(m_frameRate)) {
        // No command runs in the ending step. At rate 30 a length of 1.01 seconds is 30.3 frames,
        // so frame 30 still plays and frame 31 ends.
        if (m_singleFile)
            m_allDone = true;
        else
            m_entryFlags[entry].stop = true;
        return;
    }
    for (EsoCommand& command : composition.commands) {
        const int type = command.type;
        int target = -1;
        if (IsSoundSlotType(type)) {
            // The entry is tested as well, because there are 100 entries but the maps hold only
            // 10. A failed test leaves the target at -1, and the command is still run if it is
            // due.
            if (command.objectId >= 0 && command.objectId < ESO_MAP_IDS && entry < ESO_MAP_ENTRIES)
                target = entry * ESO_MAP_ENTRY_SPAN + command.objectId;
            else
                ReportError(SRC_LOC);
        } else if (type != 61) {
            // An id of 0 or more selects its mapped object and -1 selects none. A lower id keeps
            // the object of the command before it, so the order of commands matters. Type 61
            // leaves the current object alone.
            if (command.objectId >= 0)
                m_currentObject = MapObject(entry, 0, command.objectId);
            else if (command.objectId == -1)
                m_currentObject = -1;
            target = m_currentObject;
        }
        // Flags such as 0x02 have none of the ranged bits, so the command is moved to frame 0,
        // while 0x04 keeps its own range. The new times are written into the loaded composition
        // and last beyond this run.
        if (type == 1 && frame == 0 && !(EsoParamInt(command, ESO_SETUP_FLAGS) & RANGED_SETUP_FLAGS))
            command.start = command.end = 0;
        const int start = Frames(command.start);
        const int end = Frames(command.end);
        const bool inRange = start <= frame && frame <= end;
        // After a jump to frame 90, a type 3 command for frames 10 to 20 runs once here, while a
        // type 2 command with that range does not.
        const bool catchUp = (frame == 0 || m_jumpPending) && IsCatchUpType(type) && start < frame;
        if (inRange || catchUp)
            RunCommand(command, target, start, end);
    }
    // From here the entry's position and scale read 0, so a shadow made while an instance runs
    // gets no entry offset from CreateShadow.
    for (int i = 0; i < 3; ++i)
        m_entryPosition[i] = m_entryScale[i] = 0;
    // The count is read after the entry's commands have run, so an instance they add is stepped in
    // the same frame. An instance with start frame 20 gets local frame 5 at entry frame 25.
    for (int i = 0; i < m_instanceCounts[entry]; ++i) {
        EsoInstance& instance = m_instances[static_cast<size_t>(entry * ESO_INSTANCE_MAX + i)];
        if (instance.startFrame <= frame && frame <= instance.endFrame + 1)
            StepInstance(entry, file, instance, frame - instance.startFrame);
    }
    // StepInstance leaves an instance's local frame here, so the entry's own count is put back,
    // already at the next frame.
    m_currentFrame = frame + 1;
}

// Plays one local frame of a referenced composition, with its objects in the instance's own map
// block. The composition index is used unchecked, so it must be valid for this file. Instances are
// not stepped from inside another one.
void CTestESOPlay::StepInstance(int entry, EsoFileData& file, EsoInstance& instance, int frame)
{
    EsoComposition& composition = file.compositions[static_cast<size_t>(instance.composition)];
    CTest3DObject* const pool = g_EsoShared.objects;
    m_currentFrame = frame;
    instance.localFrame = frame;
    m_instanceMode = true;
    m_currentInstance = &instance;
    m_halfWidth = static_cast<float>(composition.header.width) / 2.0f;
    m_halfHeight = static_cast<float>(composition.header.height) / 2.0f;
    // With start frame -10 and offset frame 0, the first step comes at entry frame 0 with local
    // frame 10, which is the offset frame.
    const bool offset = frame == instance.offsetFrame - instance.startFrame;
    if (offset) {
        m_instanceEnd = true;
        m_firstVisible = INT_MAX;
    }
    // In the last local frame the commands are walked only to find their objects and disable them;
    // none is run.
    const bool final = frame == instance.endFrame - instance.startFrame;
    // An instance that started before frame 0 never sees local frame 0, so its missed commands
    // catch up at the offset frame instead.
    const bool catchUp = frame == 0 || (offset && instance.startFrame < 0);
    for (EsoCommand& command : composition.commands) {
        const int type = command.type;
        int target = -1;
        if (IsSoundSlotType(type)) {
            // Sound slots follow the entry's rule here too.
            if (command.objectId >= 0 && command.objectId < ESO_MAP_IDS)
                target = entry * ESO_MAP_ENTRY_SPAN + command.objectId;
        } else if (type != 61) {
            if (command.objectId >= 0)
                m_currentObject = MapObject(entry, instance.number, command.objectId);
            else if (command.objectId == -1)
                m_currentObject = -1;
            target = m_currentObject;
        }
        // A sound slot number such as 62005 says nothing about the pool, so no object pointer is
        // formed from it.
        CTest3DObject* const object = (pool && !IsSoundSlotType(type) && target >= 0) ? &pool[target] : nullptr;
        if (final) {
            if (object)
                object->SetEnabled(false);
            continue;
        }
        const int start = Frames(command.start);
        const int end = Frames(command.end);
        bool run = start <= frame && frame <= end;
        // Types 1 and 2 run here whatever their start, even one still to come; the other catch-up
        // types run only once their start is reached. At local frame 0 a type 2 command starting
        // at frame 8 runs, a type 3 command does not.
        if (!run && catchUp)
            run = type == 1 || type == 2 || (IsCatchUpType(type) && frame >= start);
        if (run)
            RunCommand(command, target, start, end);
        // Done after the command, so it overrides an enabled state the command may have set.
        if (offset && object)
            object->SetEnabled(true);
    }
    m_instanceMode = false;
    m_currentInstance = nullptr;
}

// The position is not stored: followers with index -1 are skipped, and one made later does not
// receive it.
void CTestESOPlay::SetAuxPosition(float x, float y, float z)
{
    for (const int follower : m_followers)
        if (follower >= 0 && g_EsoShared.objects)
            g_EsoShared.objects[follower].Matrix().SetPosition(x, y, z);
}

void CTestESOPlay::SetAuxRotation(float x, float y, float z)
{
    for (const int follower : m_followers)
        if (follower >= 0 && g_EsoShared.objects)
            g_EsoShared.objects[follower].Matrix().SetRotation(x, y, z);
}

// Covers all 31 blocks of the entry, so the objects of its instances change too. Entries from 10
// on have no part in the map and are ignored.
void CTestESOPlay::SetEntryVisible(int entry, bool visible)
{
    if (entry < 0 || entry >= ESO_MAP_ENTRIES || !g_EsoShared.objects)
        return;
    const auto first = m_objectMap.begin() + entry * ESO_MAP_ENTRY_SPAN;
    for (auto at = first; at != first + ESO_MAP_ENTRY_SPAN; ++at) {
        if (*at < 0)
            continue;
        CTest3DObject& object = g_EsoShared.objects[*at];
        object.SetVisible(visible);
        // Shadows are not in the object map and can be reached only through their holder.
        if (CTest3DObject* const shadow = object.GetShadow())
            shadow->SetVisible(visible);
    }
}

// Makes a flat quad under the holder and links the two, so that it is shown, hidden and released
// with it. The holder index is not checked and must be valid.
void CTestESOPlay::CreateShadow(int holderIndex)
{
    CTest3DObject* const pool = g_EsoShared.objects;
    const int index = GetNewObject();
    if (index < 0 || !pool)
        return;
    CTest3DObject& holder = pool[holderIndex];
    CTest3DObject& shadow = pool[index];
    // Without a shadow picture the object is still made and linked, but gets no quad.
    const int picture = g_EsoShared.shadowPictures[0];
    if (picture >= 0) {
        const UINT size = GetEsoTexture(picture)->GetPowerOfTwo();
        shadow.SetTextureIndex(picture);
        shadow.SetDeviceTexture(g_EsoShared.shadowTextures[0], true);
        shadow.SetSize(static_cast<int>(size), static_cast<int>(size));
        shadow.MakeTexturedQuad(size, size);
    }
    shadow.SetTextureMode(3);
    if (m_parentB >= 0)
        shadow.SetBaseObject(&pool[m_parentB], m_parentB, false);
    const D3DXVECTOR3 at = holder.Matrix().GetPosition();
    // The shadow hangs under object B, which does not carry the entry's position as object A does,
    // so that is added by hand. A holder at (3, 5, 2) in an entry at (10, 0, 0) has its shadow at
    // (13, 0.1, 2); the holder's height is dropped.
    shadow.Matrix().SetPosition(at.x + m_entryPosition[0], 0.1f, at.z + m_entryPosition[2]);
    shadow.Matrix().SetRotation(90, 0, 0);
    shadow.SetEnabled(true);
    shadow.SetPass(1);
    shadow.SetVisible(holder.IsVisible());
    holder.SetShadow(index, &shadow);
}

int CTestESOPlay::LoadTexture(LPCSTR fileName, int owner, bool* deferred)
{
    return LoadEsoTexture(fileName, owner, deferred);
}

// Without a job the pictures are loaded at once. With one, pictures that LoadEsoTexture reports as
// deferred are added to the job, and their indexes are kept for PollTextureJob and
// CancelTextureLoad.
void CTestESOPlay::LoadCompositionPictures(const EsoComposition& composition, int owner,
                                           CThreadJob_LoadPngSetForSTexture* job)
{
    for (const EsoCommand& command : composition.commands) {
        if (command.type != 2)
            continue;
        const std::string name = std::string(EsoParamText(command, 0)) + ".png";
        if (!job) {
            LoadTexture(name.c_str(), owner, nullptr);
            continue;
        }
        bool deferred = false;
        const int index = LoadTexture(name.c_str(), owner, &deferred);
        if (index < 0 || !deferred)
            continue;
        // The job gets pointers into this shared texture, so the slot must not be released while
        // the job can still write to it.
        CTestTexture& texture = g_EsoShared.textures[index];
        if (FAILED(job->AddFromArchive(g_EsoShared.pictureArchive.c_str(), name.c_str(), &texture.Picture(),
                                       texture.SizeTarget(), true, D3DFMT_UNKNOWN))) {
            ReportError(SRC_LOC);
            // Without a place in the job the picture would never be filled, so its slot is given
            // back and not listed.
            texture.Release();
            continue;
        }
        m_loadedTextures.push_back(index);
    }
}

HRESULT CTestESOPlay::LoadTextures(bool shared, bool asynchronous, DWORD* jobId)
{
    if (jobId)
        *jobId = static_cast<DWORD>(-1);
    // Owner -1 matches no player drawn from the id counter, so ReleaseTextures of such a player
    // leaves shared pictures loaded.
    const int owner = shared ? -1 : m_playerId;
    std::unique_ptr<CThreadJob_LoadPngSetForSTexture> job;
    if (asynchronous)
        job = std::make_unique<CThreadJob_LoadPngSetForSTexture>();
    std::vector<EsoFileData*> files;
    if (m_entries.empty())
        files.push_back(&m_single);
    else
        for (EsoFileData& entry : m_entries)
            files.push_back(&entry);
    for (const EsoFileData* file : files) {
        const EsoComposition* const composition = file->Selected();
        if (!composition)
            continue;
        LoadCompositionPictures(*composition, owner, job.get());
        // The pictures of each referenced composition, once, one level deep.
        std::vector<bool> loaded(file->compositions.size(), false);
        for (const EsoCommand& command : composition->commands) {
            if (command.type != 1 || EsoParamInt(command, ESO_SETUP_KIND) != ESO_KIND_COMPOSITION)
                continue;
            const INT index = EsoParamInt(command, ESO_SETUP_COMPOSITION_INDEX);
            // The index comes from the file, so its sign and range are tested before it is used to
            // read the list.
            if (index < 0 || static_cast<size_t>(index) >= loaded.size() || loaded[static_cast<size_t>(index)])
                continue;
            loaded[static_cast<size_t>(index)] = true;
            LoadCompositionPictures(file->compositions[static_cast<size_t>(index)], owner, job.get());
        }
    }
    // A synchronous load returns S_OK even when single pictures failed, and leaves the job id at
    // -1.
    if (!asynchronous)
        return S_OK;
    std::unique_ptr<IThreadJob> queued(std::move(job));
    DWORD id = 0;
    const HRESULT hr = QueueWorkerJob(&id, queued, TEXTURE_JOB_PRIORITY);
    if (SUCCEEDED(hr) && jobId)
        *jobId = id;
    return hr;
}

HRESULT CTestESOPlay::LoadTexturesAsync(DWORD* jobId, bool shared)
{
    return LoadTextures(shared, true, jobId);
}

HRESULT CTestESOPlay::PollTextureJob(DWORD jobId)
{
    const HRESULT hr = PollWorkerJob(jobId);
    // The sizes are written by the job, so the powers of two can only be computed once it has
    // succeeded. The list is kept, so a later CancelTextureLoad releases these pictures as well.
    if (hr == S_OK)
        for (const int index : m_loadedTextures)
            g_EsoShared.textures[index].ComputePowerOfTwo();
    return hr;
}

int CTestESOPlay::CancelTextureLoad(DWORD jobId)
{
    // The job comes first, because it holds pointers into the textures released below.
    g_ThreadWorker.CancelJob(jobId);
    const int count = static_cast<int>(m_loadedTextures.size());
    for (const int index : m_loadedTextures)
        g_EsoShared.textures[index].Release();
    m_loadedTextures.clear();
    return count;
}

// Goes by owner id over the whole shared pool, so it also finds pictures that another player
// object with the same id has loaded.
void CTestESOPlay::ReleaseTextures()
{
    if (!g_EsoShared.textures)
        return;
    for (int i = 0; i < g_EsoShared.textureCount; ++i) {
        CTestTexture& texture = g_EsoShared.textures[i];
        if (texture.IsInUse() && texture.GetOwner() == m_playerId)
            texture.Release();
    }
}

int CTestESOPlay::AudioLoad(LPCSTR name)
{
    return LoadEsoSound(name);
}

// Draws everything under the global root, not just this player's objects, so one call serves all
// players.
void CTestESOPlay::DrawAll()
{
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!device || !g_EsoShared.root)
        return;
    device->SetTransform(D3DTS_VIEW, &g_EsoCamera.view);
    device->SetTransform(D3DTS_PROJECTION, &g_EsoCamera.projection);
    UpdateEsoCameraBillboard(g_EsoCamera.view);
    device->SetTransform(D3DTS_WORLD, &g_EsoCamera.identity);
    // The depth test always passes, so what is drawn later covers what was drawn before.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    ResetEsoDrawTransforms();
    // CreateShadow puts shadows in pass 1, which is drawn first, so they lie beneath the objects
    // of pass 0. Swapping the calls would draw shadows over them.
    CTest3DObject::DrawTree(g_EsoShared.root, 1);
    CTest3DObject::DrawTree(g_EsoShared.root, 0);
    // The device keeps the texture it last drew with.
    device->SetTexture(0, nullptr);
}
