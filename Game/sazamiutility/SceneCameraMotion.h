#pragma once
// The scene's camera as two looping scripts drive it: an eye and two angles, the
// target derived 100 units straight ahead, and the default eye and angles the
// "default" commands go back to.

#include "Game/sazamiutility/MotionChannel.h"
#include "Game/sazamiutility/SceneCameraBlock.h"

struct SceneCameraState {
    SceneCameraBlock block;
    SceneMotionChannel channels[2];
    D3DXVECTOR3 defaultEye{0, 0, 0};
    // Pitch, yaw and roll in degrees.
    D3DXVECTOR3 defaultAngles{0, 0, 0};
    // Degrees.
    float pitch = 0;
    float yaw = 0;
};

// The camera commands: "wait", "move", "rotate", "default" (the eye), "default" (the angles).
const SceneCommandTable& CameraCommandTable();
// 1, or 0 for a channel above 1; a count of 0 or no commands empties the channel.
int SetCameraMotion(SceneCameraState& camera, DWORD channel, DWORD count, const SceneCommand* commands);
void ClearCameraMotion(SceneCameraState& camera);
// Runs both channels for `seconds`.
void StepCameraMotion(SceneCameraState& camera, float seconds);
// The target 100 units ahead of the eye at the current yaw and pitch, then the direction.
void UpdateSceneCameraTarget(SceneCameraState& camera);
