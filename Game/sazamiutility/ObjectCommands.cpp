// The object motion commands: each moves, turns or scales the object's offsets,
// or puts them back to the file's transform.
#include "Game/sazamiutility/ReanderSet.h"

#include <iterator>

namespace {

// The command functions receive their object as an untyped pointer. StepObjectMotion passes its
// own `this`, and the cast holds only for a pointer that began as a CReanderSet*.
CReanderSet& Object(void* target)
{
    return *static_cast<CReanderSet*>(target);
}

float Seconds(DWORD milliseconds)
{
    return static_cast<float>(milliseconds) / 1000.0f;
}

// The interpolated commands read the mode this way: 1 stays 1, 2 becomes -1, other values give 0.
// The step commands take the same field as an interval in milliseconds.
int ModeOf(const SceneCommand& command)
{
    return command.mode == 1 ? 1 : command.mode == 2 ? -1 : 0;
}

using Part = D3DXVECTOR3 SObjectTransform::*;

// Adds what the three interpolators moved since the last frame to an offset.
template <Part part>
int AddFrame(SceneMotionChannel& channel, void* target, float dt)
{
    StepInterpolator(channel.x, dt);
    StepInterpolator(channel.y, dt);
    StepInterpolator(channel.z, dt);
    D3DXVECTOR3& offset = Object(target).offset.*part;
    // Adding the change instead of assigning the value lets several channels move the same offset
    // at once. With previous at 2.5 and value at 4, the offset gains 1.5.
    offset.x += channel.x.value - channel.x.previous;
    offset.y += channel.y.value - channel.y.previous;
    offset.z += channel.z.value - channel.z.previous;
    return StepMotionTimer(channel, dt);
}

template <Part part>
int Add(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCommand& command = CurrentCommand(channel);
    const float seconds = Seconds(command.duration);
    StartMotionTimer(channel, command.duration);
    // The interpolators start at 0 whatever the offset is, since AddFrame uses only their
    // differences. The parameters are therefore amounts to add, not targets.
    SetupInterpolator(channel.x, seconds, 0, command.parameters[0], ModeOf(command));
    SetupInterpolator(channel.y, seconds, 0, command.parameters[1], ModeOf(command));
    SetupInterpolator(channel.z, seconds, 0, command.parameters[2], ModeOf(command));
    return RunFrames(channel, AddFrame<part>, target, dt);
}

// The rotation offset takes the interpolators' values.
int RotateFrame(SceneMotionChannel& channel, void* target, float dt)
{
    StepInterpolator(channel.x, dt);
    StepInterpolator(channel.y, dt);
    StepInterpolator(channel.z, dt);
    // Assigning the angles overwrites what another channel wrote to the rotation, so two rotations
    // running together do not add up as two moves do.
    Object(target).offset.rotation = D3DXVECTOR3(channel.x.value, channel.y.value, channel.z.value);
    return StepMotionTimer(channel, dt);
}

int Rotate(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCommand& command = CurrentCommand(channel);
    const float seconds = Seconds(command.duration);
    const D3DXVECTOR3& from = Object(target).offset.rotation;
    StartMotionTimer(channel, command.duration);
    // The run begins at the present offset because RotateFrame assigns absolute values. An offset
    // of 30 with a parameter of 90 turns from 30 to 120.
    SetupInterpolator(channel.x, seconds, from.x, from.x + command.parameters[0], ModeOf(command));
    SetupInterpolator(channel.y, seconds, from.y, from.y + command.parameters[1], ModeOf(command));
    SetupInterpolator(channel.z, seconds, from.z, from.z + command.parameters[2], ModeOf(command));
    return RunFrames(channel, RotateFrame, target, dt);
}

// One step of the amounts each time the step interval has passed, at most one a frame.
template <Part part>
int StepFrame(SceneMotionChannel& channel, void* target, float dt)
{
    // channel.x is only a clock for the interval here; its value is not added to the offset.
    if (!StepInterpolator(channel.x, dt)) {
        const SceneCommand& command = CurrentCommand(channel);
        D3DXVECTOR3& offset = Object(target).offset.*part;
        offset.x += command.parameters[0];
        offset.y += command.parameters[1];
        offset.z += command.parameters[2];
        SetupInterpolator(channel.x, Seconds(command.mode), 0, 1, 0);
    }
    return StepMotionTimer(channel, dt);
}

template <Part part>
int Step(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCommand& command = CurrentCommand(channel);
    StartMotionTimer(channel, command.duration);
    SetupInterpolator(channel.x, Seconds(command.mode), 0, 1, 0);
    return RunFrames(channel, StepFrame<part>, target, dt);
}

template <Part part>
int Recover(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    CReanderSet& object = Object(target);
    // Zero is neutral for scale too, because BuildObjectWorldMatrix adds the offset to the current
    // value. A rotation still running in another channel writes its own value over this on its
    // next frame.
    object.offset.*part = D3DXVECTOR3(0, 0, 0);
    object.current.*part = object.initial.*part;
    return FinishAtOnce(channel, dt);
}

int Skip(SceneMotionChannel& channel, void*, float dt)
{
    return FinishAtOnce(channel, dt);
}

// The member pointer picks the vector a template instance works on. Scale is additive as well:
// "scale" with 0.5 takes an object from 1 to 1.5.
constexpr SceneCommandRow kRows[] = {
    {"wait", WaitCommand},
    {"move", Add<&SObjectTransform::position>},
    {"moveStep", Step<&SObjectTransform::position>},
    {"rotate", Rotate},
    {"rotateStep", Step<&SObjectTransform::rotation>},
    {"scale", Add<&SObjectTransform::scale>},
    {"scaleStep", Step<&SObjectTransform::scale>},
    {"recoverPos", Recover<&SObjectTransform::position>},
    {"recoverRot", Recover<&SObjectTransform::rotation>},
    {"recoverScale", Recover<&SObjectTransform::scale>},
    {"skip", Skip},
};

}  // namespace

const SceneCommandTable& ObjectCommandTable()
{
    static const SceneCommandTable table{kRows, std::size(kRows)};
    return table;
}
