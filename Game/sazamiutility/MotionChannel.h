#pragma once
// A looping script being run: its commands, the one running and its handler,
// the time a finished command left over, and the interpolators the commands use.
// The command tables of objects and texture animation give each command number
// its handler; a handler starting a command installs its own per-frame part.

#include <cstddef>
#include <vector>

#include "Game/sazamiutility/Interpolator.h"
#include "Game/sazamiutility/SceneCommand.h"

struct SceneMotionChannel;

// Handler results.
constexpr int kMotionRunning = 0;
constexpr int kMotionDone = 1;
// Done, with the channel's leftover time for the next command.
constexpr int kMotionDoneContinue = 3;

// Runs the channel's command for `dt` seconds on the target the channel belongs to.
using SceneCommandHandler = int (*)(SceneMotionChannel& channel, void* target, float dt);

struct SceneCommandRow {
    const char* name;
    SceneCommandHandler start;
};

struct SceneCommandTable {
    const SceneCommandRow* rows;
    size_t count;
};

struct SceneMotionChannel {
    std::vector<SceneCommand> commands;
    size_t current = 0;
    float leftover = 0;
    SceneCommandHandler handler = nullptr;
    SceneInterpolator timer{};
    SceneInterpolator x{};
    SceneInterpolator y{};
    SceneInterpolator z{};
};

// Installs a copy of `count` commands starting at the first; a count or array of 0 empties the channel.
void InstallMotionChannel(SceneMotionChannel& channel, const SceneCommandTable& table, DWORD count,
                          const SceneCommand* commands);
void ClearMotionChannel(SceneMotionChannel& channel);
// Runs the channel for `dt` seconds: a finished command gives way to the next (the last to the first), which
// runs at once with the time left over.
void StepMotionChannel(SceneMotionChannel& channel, const SceneCommandTable& table, void* target, float dt);

// The command now running.
const SceneCommand& CurrentCommand(const SceneMotionChannel& channel);
// "wait": the command's time passes.
int WaitCommand(SceneMotionChannel& channel, void* target, float dt);
// The timer of a command of `duration` milliseconds; the per-frame parts end with it.
void StartMotionTimer(SceneMotionChannel& channel, DWORD duration);
// Steps the timer: kMotionRunning while it runs, else kMotionDoneContinue with the time past its end left over.
int StepMotionTimer(SceneMotionChannel& channel, float dt);
// Installs a command's per-frame part and runs it at once.
int RunFrames(SceneMotionChannel& channel, SceneCommandHandler frame, void* target, float dt);
// A command that ends at once and leaves the whole time to the next one.
int FinishAtOnce(SceneMotionChannel& channel, float dt);
