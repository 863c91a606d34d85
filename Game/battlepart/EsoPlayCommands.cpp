// The operations of the effect-animation command types, run by the time line
// of CTestESOPlay.

#include <algorithm>
#include <string>

#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlay.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaturatedInt.h"

namespace {

// Set-up flag bits.
constexpr INT SETUP_SHADOW = 0x01;
// These anchor bits are tested only in SetupAnchor, where either A or B asks for anchor kind 1 and
// SETUP_ANCHOR_VARIANT alone asks for kind 2.
constexpr INT SETUP_ANCHOR_A = 0x04;
constexpr INT SETUP_ANCHOR_B = 0x08;
constexpr INT SETUP_ANCHOR_VARIANT = 0x10;
constexpr INT SETUP_LINK_VARIANT = 0x20;
constexpr INT SETUP_SCREEN_SPACE = 0x40;
constexpr INT SETUP_SECOND_PASS = 0x80;
// The flag values do not follow the link bits in order: 0x100 answers to bit 1 of m_linkMask,
// 0x200 to bit 0 and 0x400 to bit 2.
constexpr INT SETUP_LINK_MASK_1 = 0x100;
constexpr INT SETUP_LINK_MASK_0 = 0x200;
constexpr INT SETUP_LINK_MASK_2 = 0x400;
constexpr INT SETUP_LINK_MASKS = SETUP_LINK_MASK_0 | SETUP_LINK_MASK_1 | SETUP_LINK_MASK_2;
// A set-up with any of these bits never turns its object into a colour rectangle, even when its
// kind says so.
constexpr INT SETUP_RANGED = SETUP_SHADOW | SETUP_ANCHOR_A | SETUP_ANCHOR_B | SETUP_ANCHOR_VARIANT;

// Word indices of the visibility and camera-shake blocks.
constexpr UINT VISIBILITY_WORD = 1;
constexpr UINT SHAKE_TIME = 1;
constexpr UINT SHAKE_INTERVAL = 2;
constexpr UINT SHAKE_HORIZONTAL = 3;
constexpr UINT SHAKE_DEPTH = 4;

// Bit 0 wins over bit 1, so 1 and 3 both give mode 2, 2 gives mode 1, and a value with neither
// bit, such as 4, gives 0.
int BlendModeOf(INT bits)
{
    return (bits & 1) ? 2 : (bits & 2) ? 1 : 0;
}

// The product is formed in 64 bits, so doubling a large amplitude from the data cannot overflow
// before it is narrowed.
int DoubleOf(INT value)
{
    return SaturatedInt(2LL * value);
}

D3DXVECTOR3 VectorAt(const EsoCommand& command, UINT word)
{
    return {EsoParamFloat(command, word), EsoParamFloat(command, word + 1), EsoParamFloat(command, word + 2)};
}

D3DXVECTOR3 Sum(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

}  // namespace

// The share of the running command's range that has passed, which every interpolation here relies
// on. With a range of 10 to 20, frame 15 gives 0.5 and frame 25 is held at 1. An empty range gives
// 0, which avoids dividing by zero and leaves the command at its start value.
float CTestESOPlay::Progress() const
{
    if (m_commandEnd == m_commandStart)
        return 0;
    const float t = static_cast<float>(m_currentFrame - m_commandStart) /
                    static_cast<float>(m_commandEnd - m_commandStart);
    // A command caught up after its end stands at its end value.
    return std::clamp(t, 0.0f, 1.0f);
}

// The end value is read from ESO_SCALAR_KEY_TO, while LerpVector reads its own from
// ESO_VECTOR_KEY_TO, so a command must go to the function that matches its layout. From 20 to 60
// at a progress of 0.25 the result is 0.75 * 20 + 0.25 * 60 = 30.
float CTestESOPlay::LerpScalar(const EsoCommand& command) const
{
    const float t = Progress();
    return (1 - t) * EsoParamFloat(command, ESO_KEY_FROM) + t * EsoParamFloat(command, ESO_SCALAR_KEY_TO);
}

D3DXVECTOR3 CTestESOPlay::LerpVector(const EsoCommand& command) const
{
    const float t = Progress();
    const D3DXVECTOR3 from = VectorAt(command, ESO_KEY_FROM);
    const D3DXVECTOR3 to = VectorAt(command, ESO_VECTOR_KEY_TO);
    return {(1 - t) * from.x + t * to.x, (1 - t) * from.y + t * to.y, (1 - t) * from.z + t * to.z};
}

// Moves the origin from the top left corner to the centre and turns y upward. With half sizes of
// 320 and 240, the point (320, 240) becomes (0, 0) and (0, 0) becomes (-320, 240); z passes
// through unchanged.
D3DXVECTOR3 CTestESOPlay::ScreenToWorld(const D3DXVECTOR3& point) const
{
    return {point.x - m_halfWidth, m_halfHeight - point.y, point.z};
}

// Evaluates a cubic Bezier curve whose control points are kept in the object. They are written
// only on the frame equal to the command's start, and later frames read what was stored then.
// Record 0 serves positions and record 1 pivots, so both curves can run on one object without
// overwriting each other.
D3DXVECTOR3 CTestESOPlay::CurvePoint(const EsoCommand& command, CTest3DObject& object, int record) const
{
    D3DXVECTOR3* const curve = object.Curve(record);
    if (m_currentFrame == m_commandStart) {
        curve[0] = VectorAt(command, ESO_KEY_FROM);
        curve[1] = VectorAt(command, ESO_VECTOR_KEY_TO);
        // The handles are stored in the data as offsets from their own end points, so each is
        // added to its end point to get an absolute control point.
        curve[2] = Sum(curve[0], VectorAt(command, ESO_CURVE_OUT_HANDLE));
        curve[3] = Sum(curve[1], VectorAt(command, ESO_CURVE_IN_HANDLE));
    }
    const float t = Progress();
    const float u = 1 - t;
    // The weights follow the storage order, both end points first and then both handles, not the
    // order along the curve. They add up to 1: at t = 0.5 they are 0.125, 0.125, 0.375 and 0.375.
    const float weights[4] = {u * u * u, t * t * t, 3 * t * u * u, 3 * t * t * u};
    D3DXVECTOR3 point{0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        point.x += weights[i] * curve[i].x;
        point.y += weights[i] * curve[i].y;
        point.z += weights[i] * curve[i].z;
    }
    return point;
}

// Runs one command for the current frame. Camera, sound and shake types are dealt with first
// because they need no pool object; the other types act on the object at target and do nothing
// when there is no pool or target is negative.
void CTestESOPlay::RunCommand(EsoCommand& command, int target, int start, int end)
{
    // The range has to be stored before any handler runs, since Progress, CurvePoint and
    // SetVisibility read it from these members and not from arguments.
    m_commandStart = start;
    m_commandEnd = end;
    const int type = command.type;
    CTest3DObject* const pool = g_EsoShared.objects;
    // For the sound types target is an index into m_soundSlots, so types 22 to 25 must not be
    // taken as pool indices; type 61 uses no target at all.
    CTest3DObject* const object = (pool && target >= 0 && type != 61 && (type < 22 || type > 25)) ? &pool[target]
                                                                                                    : nullptr;
    switch (type) {
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        MoveCamera(type, command);
        return;
    case 22:
        if (target >= 0)
            PlayEsoSound(m_soundSlots[static_cast<size_t>(target)]);
        return;
    case 25:
        if (target >= 0)
            m_soundSlots[static_cast<size_t>(target)] = AudioLoad(EsoParamText(command, 0));
        return;
    case 61:
        // The shake is started on the first frame only; the command's later frames would otherwise
        // start it again each time.
        if (m_currentFrame == start)
            StartShake(command);
        return;
    default:
        break;
    }
    if (!object)
        return;
    switch (type) {
    case 1:
        // Once StepControlFile has marked a held entry as finished, its set-ups no longer run, so
        // the objects stay as they were last set up.
        if (!m_entryFlags[m_currentEntry].finished)
            SetupObject(command, *object);
        break;
    case 2:
        ShowPicture(command, *object);
        break;
    case 3:
        MoveObject(*object, LerpVector(command));
        break;
    case 4:
        // A position curve with a negative start is left alone, because CurvePoint fills the
        // control points only on the frame equal to that start.
        if (start >= 0)
            MoveObject(*object, CurvePoint(command, *object, 0));
        break;
    case 5: {
        const D3DXVECTOR3 scale = LerpVector(command);
        // Scale keys are percentages: 100 becomes a factor of 1 and 50 becomes 0.5. The alpha of
        // type 7 is converted in the same way.
        object->Matrix().SetScale(scale.x * 0.01f, scale.y * 0.01f, scale.z * 0.01f);
        break;
    }
    case 6:
        // Turning y upward reverses the sense of rotations about x and z but not about y. Types 6
        // and 8 therefore negate their angle and type 9 does not, and the base rotation of type 10
        // follows the same pattern.
        RotateObject(*object, 2, -LerpScalar(command));
        break;
    case 7:
        object->SetAlpha(LerpScalar(command) * 0.01f);
        break;
    case 8:
        RotateObject(*object, 0, -LerpScalar(command));
        break;
    case 9:
        RotateObject(*object, 1, LerpScalar(command));
        break;
    case 10: {
        const D3DXVECTOR3 base = LerpVector(command);
        object->Matrix().SetBaseRotation(-base.x, base.y, -base.z);
        break;
    }
    case 57:
        SetVisibility(command, *object);
        break;
    case 58:
        SetPivot(*object, LerpVector(command));
        break;
    case 59: {
        const D3DXVECTOR3 point = CurvePoint(command, *object, 1);
        // Unlike SetPivot, the curved pivot makes no exception for screen-space objects: y is
        // always flipped and z is always kept.
        object->Matrix().SetPivot(point.x - object->GetHalfWidth(), object->GetHalfHeight() - point.y, point.z);
        break;
    }
    case 60: {
        const int kind = object->GetAnchorKind();
        // Raises the frame event once, on the command's first frame. An object of anchor kind 2
        // needs variant 2 exactly, while kind 1 answers to every variant except 2.
        if (m_currentFrame == start && ((kind == 2 && m_variant == 2) || (kind == 1 && m_variant != 2)))
            m_frameEvent = true;
        break;
    }
    default:
        break;  // read and not played
    }
}

// Prepares an object in one of two ways. Inside an instance it hangs under the instance's holder
// and takes over the holder's blend mode and screen-space state; otherwise the command's own
// flags, size and colour decide. The composition step follows both ways, so an object inside an
// instance can itself become a holder.
void CTestESOPlay::SetupObject(EsoCommand& command, CTest3DObject& object)
{
    CTest3DObject* const pool = g_EsoShared.objects;
    const INT flags = EsoParamInt(command, ESO_SETUP_FLAGS);
    object.SetEntry(m_currentEntry);
    if (m_instanceMode && m_currentInstance) {
        CTest3DObject& holder = pool[m_currentInstance->holder];
        // The set-up can run on many frames, so the link is made only when the parent is not yet
        // the holder.
        if (object.Parent() != &holder)
            object.SetBaseObject(&holder, m_currentInstance->holder, false);
        object.SetBlendMode(holder.GetBlendMode());
        if (holder.IsScreenSpace())
            object.SetScreenSpace(true);
    } else {
        object.SetBlendMode(BlendModeOf(EsoParamInt(command, ESO_SETUP_BLEND_BITS)));
        object.SetEnabled(true);
        // Set-ups that keep their range run on every frame of it: their shadow and followers are made once.
        if ((flags & SETUP_SHADOW) && object.GetShadowIndex() < 0)
            CreateShadow(object.GetPoolIndex());
        SetupAnchor(command, object, flags);
        const INT width = EsoParamInt(command, ESO_SETUP_WIDTH);
        const INT height = EsoParamInt(command, ESO_SETUP_HEIGHT);
        if (EsoParamInt(command, ESO_SETUP_KIND) == ESO_KIND_COLOUR_RECTANGLE && !(flags & SETUP_RANGED)) {
            object.SetColour(EsoColourByte(EsoParamFloat(command, ESO_SETUP_RED)),
                             EsoColourByte(EsoParamFloat(command, ESO_SETUP_GREEN)),
                             EsoColourByte(EsoParamFloat(command, ESO_SETUP_BLUE)),
                             EsoColourByte(EsoParamFloat(command, ESO_SETUP_ALPHA)));
            // A rectangle shows plain colour, so an earlier picture is dropped. The index of -1
            // also makes SetVisibility skip the flip-book upload for this object.
            object.ReleaseDeviceTexture();
            object.SetTextureIndex(-1);
            object.SetScreenSpace(true);
            // The shift halves in whole numbers, so a width of 101 gives a half width of 50 and a
            // quad 100 wide, although SetSize below still receives 101.
            const float halfWidth = static_cast<float>(width >> 1);
            const float halfHeight = static_cast<float>(height >> 1);
            object.MakeRectangleQuad(-halfWidth, halfHeight, halfWidth, -halfHeight);
            object.Matrix().SetPosition(0, 0, 0);
            object.SetTextureMode(2);
            if (flags & SETUP_SECOND_PASS)
                object.SetPass(1);
        }
        object.SetSize(width, height);
        if (flags & SETUP_SCREEN_SPACE)
            object.SetScreenSpace(true);
        if (IsLinkedUnderA(flags) && m_parentA >= 0 && object.Parent() != &pool[m_parentA])
            object.SetBaseObject(&pool[m_parentA], m_parentA, false);
    }
    if (EsoParamInt(command, ESO_SETUP_KIND) == ESO_KIND_COMPOSITION)
        SetupComposition(command, object);
}

// Makes the object the current anchor when the variant allows it. Flags A or B need any of the low
// three variant bits, while SETUP_ANCHOR_VARIANT needs bit 1: variant 4 passes with flag A but not
// with the variant flag alone. If both sorts of flag are set, kind 1 wins.
void CTestESOPlay::SetupAnchor(const EsoCommand& command, CTest3DObject& object, INT flags)
{
    const bool kindOne = (flags & (SETUP_ANCHOR_A | SETUP_ANCHOR_B)) != 0;
    if (!((kindOne && (m_variant & 7)) || ((flags & SETUP_ANCHOR_VARIANT) && (m_variant & 2))))
        return;
    CTest3DObject* const pool = g_EsoShared.objects;
    object.SetAnchorKind(kindOne ? 1 : 2);
    object.SetAnchorFollow(true);
    m_anchor = object.GetPoolIndex();
    // The followers are created once for the player, with the first anchor. A later anchor
    // replaces m_anchor but goes on using the same followers.
    if (!m_anchorPresent) {
        m_anchorPresent = true;
        for (int& follower : m_followers) {
            follower = GetNewObject();
            if (follower >= 0 && m_parentA >= 0)
                pool[follower].SetBaseObject(&pool[m_parentA], m_parentA, false);
        }
    }
    object.SetSize(EsoParamInt(command, ESO_SETUP_WIDTH), EsoParamInt(command, ESO_SETUP_HEIGHT));
    CTest3DObject::UpdateTree(g_EsoShared.root);
}

// With no link flag the object is always linked. SETUP_LINK_VARIANT additionally demands variant
// bit 0, and if mask flags are present at least one must match m_linkMask. Flag 0x100 alone passes
// with a link mask of 2 and fails with 1.
bool CTestESOPlay::IsLinkedUnderA(INT flags) const
{
    if (!(flags & (SETUP_LINK_VARIANT | SETUP_LINK_MASKS)))
        return true;
    if ((flags & SETUP_LINK_VARIANT) && !(m_variant & 1))
        return false;
    return ((flags & SETUP_LINK_MASK_0) && (m_linkMask & 1)) || ((flags & SETUP_LINK_MASK_1) && (m_linkMask & 2)) ||
           ((flags & SETUP_LINK_MASK_2) && (m_linkMask & 4)) || !(flags & SETUP_LINK_MASKS);
}

// Turns the object into the holder of a new instance of another composition of the same file. The
// blend mode is set before the early return, so it is refreshed on every run and replaces the one
// SetupObject took from an outer holder.
void CTestESOPlay::SetupComposition(const EsoCommand& command, CTest3DObject& object)
{
    object.SetBlendMode(BlendModeOf(EsoParamInt(command, ESO_SETUP_BLEND_BITS)));
    if (object.IsCompositionHolder())
        return;  // one instance per holder, however long its set-up runs
    const INT index = EsoParamInt(command, ESO_SETUP_COMPOSITION_INDEX);
    if (!m_currentFile || index < 0 || static_cast<size_t>(index) >= m_currentFile->compositions.size()) {
        ReportError(SRC_LOC);
        return;
    }
    int& count = m_instanceCounts[m_currentEntry];
    // Instances are numbered from 1: block 0 belongs to the entry's own objects.
    if (count >= ESO_INSTANCE_MAX || count + 1 >= ESO_MAP_BLOCKS) {
        ReportError(SRC_LOC);
        return;
    }
    // Each entry owns ESO_INSTANCE_MAX consecutive slots. The slot uses the count before it is
    // raised and the number the count after it, so an entry's first instance has slot offset 0 and
    // number 1.
    EsoInstance& instance = m_instances[static_cast<size_t>(m_currentEntry * ESO_INSTANCE_MAX + count)];
    instance.localFrame = 0;
    instance.startFrame = Frames(EsoParamFloat(command, ESO_SETUP_REFERENCE_START));
    instance.endFrame = Frames(EsoParamFloat(command, ESO_SETUP_REFERENCE_END));
    instance.offsetFrame = std::max(Frames(EsoParamFloat(command, ESO_SETUP_REFERENCE_OFFSET)), 0);
    instance.holder = object.GetPoolIndex();
    instance.composition = index;
    instance.number = ++count;
    const EsoCompositionHeader& header = m_currentFile->compositions[static_cast<size_t>(index)].header;
    object.SetCompositionHolder(true);
    object.SetSize(header.width, header.height);
    // The holder is not shown itself; it lends its blend mode, screen-space state and device
    // texture to the objects of its instance.
    object.SetEnabled(false);
    object.SetVisible(false);
}

void CTestESOPlay::ShowPicture(const EsoCommand& command, CTest3DObject& object)
{
    const std::string name = std::string(EsoParamText(command, 0)) + ".png";
    const int index = LoadTexture(name.c_str(), m_playerId, nullptr);
    CTestTexture* const texture = index >= 0 ? GetEsoTexture(index) : nullptr;
    if (!texture)
        return;
    // All objects of an instance share one device texture, owned by the holder. The first picture
    // creates and fills it; later pictures only point at it, and SetVisibility changes its
    // contents.
    if (m_instanceMode && m_currentInstance) {
        CTest3DObject& holder = g_EsoShared.objects[m_currentInstance->holder];
        if (!holder.GetDeviceTexture()) {
            CVTexture** const slot = holder.OwnDeviceTextureSlot();
            if (SUCCEEDED(texture->CreateDeviceTexture(slot)))
                texture->UploadDeviceTexture(slot);
        }
        object.SetDeviceTexture(holder.GetDeviceTexture(), true);
    } else if (object.GetTextureIndex() != index || !object.GetDeviceTexture()) {
        // A picture command that runs on every frame of its range puts the picture on the device once.
        CVTexture** const slot = object.OwnDeviceTextureSlot();
        if (SUCCEEDED(texture->CreateDeviceTexture(slot)))
            texture->UploadDeviceTexture(slot);
    }
    const SIZE size = texture->GetSize();
    const UINT side = texture->GetPowerOfTwo();
    // The picture's own size stands while the quad is built, and the square texture side replaces
    // it afterwards. Pivot commands that run later see the half sizes of the last SetSize, so the
    // order matters.
    object.SetSize(size.cx, size.cy);
    object.MakeTexturedQuad(side, side);
    object.SetTextureIndex(index);
    object.SetTextureMode(3);
    object.SetSize(static_cast<int>(side), static_cast<int>(side));
}

// Screen-space objects keep the point's x and y and get a fixed depth of 1; others go through
// ScreenToWorld. An object that is followed as an anchor passes the converted position on.
void CTestESOPlay::MoveObject(CTest3DObject& object, const D3DXVECTOR3& point)
{
    const D3DXVECTOR3 at = object.IsScreenSpace() ? D3DXVECTOR3{point.x, point.y, 1.0f} : ScreenToWorld(point);
    object.Matrix().SetPosition(at.x, at.y, at.z);
    if (object.IsAnchorFollow())
        SetAuxPosition(at.x, at.y, at.z);
}

// Replaces one axis and writes the other two back as read, so commands of types 6, 8 and 9 can
// turn the same object without undoing each other.
void CTestESOPlay::RotateObject(CTest3DObject& object, int axis, float angle)
{
    const D3DXVECTOR3 rotation = object.Matrix().GetRotation();
    float angles[3] = {rotation.x, rotation.y, rotation.z};
    angles[axis] = angle;
    object.Matrix().SetRotation(angles[0], angles[1], angles[2]);
    if (object.IsAnchorFollow())
        SetAuxRotation(angles[0], angles[1], angles[2]);
}

void CTestESOPlay::SetVisibility(const EsoCommand& command, CTest3DObject& object)
{
    const bool shown = EsoParamInt(command, VISIBILITY_WORD) != 0;
    // A composition holder stays hidden whatever the command says, but its shadow, set below,
    // still follows the command.
    object.SetVisible(!object.IsCompositionHolder() && shown);
    if (CTest3DObject* const shadow = object.GetShadow())
        shadow->SetVisible(shown);
    if (shown)
        m_lastVisible = object.GetPoolIndex();
    // While m_instanceEnd is set, only a command that started more recently than those seen so far
    // goes on to the upload. At frame 20, a command started at 5 has an elapsed time of 15 and one
    // started at 12 has 8, so the second takes over; in reverse order the older one returns here.
    if (m_instanceEnd) {
        const int elapsed = m_currentFrame - m_commandStart;
        if (elapsed >= m_firstVisible)
            return;
        m_firstVisible = elapsed;
    }
    if (!m_instanceMode || !m_currentInstance || !shown || object.GetTextureIndex() < 0)
        return;
    // The flip-book: the picture made visible goes into the holder's texture every object of the instance shows.
    CTest3DObject& holder = g_EsoShared.objects[m_currentInstance->holder];
    CTestTexture* const texture = GetEsoTexture(object.GetTextureIndex());
    CVTexture* device = holder.GetDeviceTexture();
    if (texture && device)
        texture->UploadDeviceTexture(&device);
}

// Pivot points count from the object's top left corner and become offsets from its centre. With
// half sizes of 32, the point (40, 10) gives (8, -22) in screen space and (8, 22) in the world,
// where y points up.
void CTestESOPlay::SetPivot(CTest3DObject& object, const D3DXVECTOR3& point)
{
    const float w = object.GetHalfWidth();
    const float h = object.GetHalfHeight();
    if (object.IsScreenSpace())
        object.Matrix().SetPivot(point.x - w, point.y - h, 0);
    else
        object.Matrix().SetPivot(point.x - w, h - point.y, point.z);
}

// Camera commands write to the shared g_EsoCamera, not to an object. RunCommand passes only types
// 11 to 19, so the default branch stands for type 19.
void CTestESOPlay::MoveCamera(int type, const EsoCommand& command)
{
    // The flag is only ever switched on here; a player without m_mirror leaves it as it is.
    if (m_mirror)
        g_EsoCamera.mirror = true;
    switch (type) {
    case 11:
    case 12: {
        const D3DXVECTOR3 target = ScreenToWorld(LerpVector(command));
        SetEsoCameraTarget(target.x, target.y, target.z);
        break;
    }
    case 13:
    case 14: {
        const D3DXVECTOR3 eye = ScreenToWorld(LerpVector(command));
        SetEsoCameraEye(eye.x, eye.y, eye.z);
        break;
    }
    case 15:
        g_EsoCamera.angles[2] = LerpScalar(command);
        break;
    case 16:
        g_EsoCamera.angles[0] = LerpScalar(command);
        break;
    case 17:
        // Of the three camera angles only the one about y changes sign, the reverse of the object
        // rotations; the offsets of type 18 do the same.
        g_EsoCamera.angles[1] = -LerpScalar(command);
        break;
    case 18: {
        const D3DXVECTOR3 offsets = LerpVector(command);
        SetEsoCameraAngleOffsets(offsets.x, -offsets.y, offsets.z);
        break;
    }
    default:
        SetEsoCameraZoom(LerpScalar(command));
        break;
    }
}

void CTestESOPlay::StartShake(const EsoCommand& command)
{
    const INT horizontal = EsoParamInt(command, SHAKE_HORIZONTAL);
    const INT depth = EsoParamInt(command, SHAKE_DEPTH);
    // The time word gives the frame on which the shake ends, not its length. Started on frame 10
    // with an end of 30, it lasts 30 - 10 + 1 = 21 frames, counting both ends.
    StartEsoCameraShake(EsoParamInt(command, SHAKE_INTERVAL), horizontal, DoubleOf(horizontal), depth, DoubleOf(depth),
                        0, Frames(EsoParamFloat(command, SHAKE_TIME)) - m_currentFrame + 1);
}
