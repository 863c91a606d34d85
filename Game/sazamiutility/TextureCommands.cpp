// The texture-animation commands: each moves the texture coordinates of the
// running channel's set on every vertex of its subset.
#include "Game/sazamiutility/RenderElement.h"

#include <iterator>

namespace {

CRenderElement& Element(void* target)
{
    return *static_cast<CRenderElement*>(target);
}

// Adds what the u and v interpolators moved since the last frame.
int MoveFrame(SceneMotionChannel& channel, void* target, float dt)
{
    StepInterpolator(channel.x, dt);
    StepInterpolator(channel.y, dt);
    Element(target).MoveTextureCoordinates(channel.x.value - channel.x.previous, channel.y.value - channel.y.previous);
    return StepMotionTimer(channel, dt);
}

int Move(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCommand& command = CurrentCommand(channel);
    const float seconds = static_cast<float>(command.duration) / 1000.0f;
    const int mode = command.mode == 1 ? 1 : command.mode == 2 ? -1 : 0;
    StartMotionTimer(channel, command.duration);
    SetupInterpolator(channel.x, seconds, 0, command.parameters[0], mode);
    SetupInterpolator(channel.y, seconds, 0, command.parameters[1], mode);
    return RunFrames(channel, MoveFrame, target, dt);
}

// The interpolators run the speeds from their start to their end values.
int SpeedFrame(SceneMotionChannel& channel, void* target, float dt)
{
    StepInterpolator(channel.x, dt);
    StepInterpolator(channel.y, dt);
    Element(target).MoveTextureCoordinates(dt * channel.x.value, dt * channel.y.value);
    return StepMotionTimer(channel, dt);
}

int MoveBySpeed(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCommand& command = CurrentCommand(channel);
    const float seconds = static_cast<float>(command.duration) / 1000.0f;
    StartMotionTimer(channel, command.duration);
    SetupInterpolator(channel.x, seconds, command.parameters[0], command.parameters[1], 0);
    SetupInterpolator(channel.y, seconds, command.parameters[2], command.parameters[3], 0);
    return RunFrames(channel, SpeedFrame, target, dt);
}

// One step of the amounts each time the step interval has passed, at most one a frame.
int StepFrame(SceneMotionChannel& channel, void* target, float dt)
{
    if (!StepInterpolator(channel.x, dt)) {
        const SceneCommand& command = CurrentCommand(channel);
        Element(target).MoveTextureCoordinates(command.parameters[0], command.parameters[1]);
        SetupInterpolator(channel.x, static_cast<float>(command.mode) / 1000.0f, 0, 1, 0);
    }
    return StepMotionTimer(channel, dt);
}

int Step(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCommand& command = CurrentCommand(channel);
    StartMotionTimer(channel, command.duration);
    SetupInterpolator(channel.x, static_cast<float>(command.mode) / 1000.0f, 0, 1, 0);
    return RunFrames(channel, StepFrame, target, dt);
}

constexpr SceneCommandRow kRows[] = {
    {"wait", WaitCommand},
    {"texMove", Move},
    {"texMove2", MoveBySpeed},
    {"texStep", Step},
};

}  // namespace

const SceneCommandTable& TextureCommandTable()
{
    static const SceneCommandTable table{kRows, std::size(kRows)};
    return table;
}
