/*
 * Runs a channel's commands in a circle through one replaceable handler. A command's start handler
 * sets up its timer and swaps in a per-frame part through RunFrames, so later steps call that part
 * directly. When it finishes, StepMotionChannel installs the next command's start handler and
 * passes on the leftover time.
 */
#include "Game/sazamiutility/MotionChannel.h"

namespace {

SceneCommandHandler HandlerOf(const SceneCommandTable& table, const SceneCommand& command)
{
    // A number past the table has no handler: it counts as done.
    return command.command < table.count ? table.rows[command.command].start : nullptr;
}

bool Finished(int result)
{
    return result == kMotionDone || result == kMotionDoneContinue;
}

int WaitFrame(SceneMotionChannel& channel, void*, float dt)
{
    return StepMotionTimer(channel, dt);
}

}  // namespace

void InstallMotionChannel(SceneMotionChannel& channel, const SceneCommandTable& table, DWORD count,
                          const SceneCommand* commands)
{
    // The old list is freed before the copy, so the commands must not point into this channel.
    ClearMotionChannel(channel);
    if (!count || !commands)
        return;
    channel.commands.assign(commands, commands + count);
    channel.handler = HandlerOf(table, channel.commands.front());
}

void ClearMotionChannel(SceneMotionChannel& channel)
{
    channel = SceneMotionChannel{};
}

void StepMotionChannel(SceneMotionChannel& channel, const SceneCommandTable& table, void* target, float dt)
{
    const auto run = [&](float time) { return channel.handler ? channel.handler(channel, target, time) : kMotionDone; };
    int result = run(dt);
    float given = dt;
    // Commands that end without using any time would otherwise go round for ever.
    size_t idle = 0;
    bool first = true;
    while (Finished(result)) {
        channel.handler = nullptr;
        if (channel.commands.empty())
            return;
        channel.current = (channel.current + 1) % channel.commands.size();
        channel.handler = HandlerOf(table, channel.commands[channel.current]);
        // After the first, only a command that leaves time over lets the next one run.
        if (!first && result != kMotionDoneContinue)
            return;
        first = false;
        idle = channel.leftover >= given ? idle + 1 : 0;
        // With two commands that each hand back the full time, idle reaches 3 after three runs and
        // the step ends.
        if (idle > channel.commands.size())
            return;
        given = channel.leftover;
        result = run(given);
    }
}

void StartMotionTimer(SceneMotionChannel& channel, DWORD duration)
{
    // Milliseconds become seconds, and the value runs from 0 to 1 as the elapsed fraction: after
    // 750 of 1500 ms it is 0.5.
    SetupInterpolator(channel.timer, static_cast<float>(duration) / 1000.0f, 0, 1, 0);
}

int StepMotionTimer(SceneMotionChannel& channel, float dt)
{
    if (StepInterpolator(channel.timer, dt))
        return kMotionRunning;
    // A timer of 0.5 s that reaches 0.51 leaves 0.01 s over.
    channel.leftover = channel.timer.time - channel.timer.endTime;
    return kMotionDoneContinue;
}

int RunFrames(SceneMotionChannel& channel, SceneCommandHandler frame, void* target, float dt)
{
    channel.handler = frame;
    return frame(channel, target, dt);
}

int FinishAtOnce(SceneMotionChannel& channel, float dt)
{
    channel.leftover = dt;
    return kMotionDoneContinue;
}

const SceneCommand& CurrentCommand(const SceneMotionChannel& channel)
{
    return channel.commands[channel.current];
}

int WaitCommand(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    // Runs once per command, because RunFrames then replaces this handler with WaitFrame.
    StartMotionTimer(channel, CurrentCommand(channel).duration);
    return RunFrames(channel, WaitFrame, target, dt);
}
