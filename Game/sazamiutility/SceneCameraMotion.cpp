/*
 * Moves and turns the scene's camera as two command scripts ask. A command takes its start values
 * from the camera as it stands, then its frame function steps the interpolators, writes their
 * values back and rebuilds target, direction and view. SetCameraMotion fills a channel, and
 * StepCameraMotion then advances both on the same camera, one after the other.
 */
#include "Game/sazamiutility/SceneCameraMotion.h"

#include <iterator>

namespace {

constexpr float kDegree = 0.017453292f;

SceneCameraState& Camera(void* target)
{
    return *static_cast<SceneCameraState*>(target);
}

void StepAll(SceneMotionChannel& channel, float dt)
{
    StepInterpolator(channel.x, dt);
    StepInterpolator(channel.y, dt);
    StepInterpolator(channel.z, dt);
}

// Starts the timer and the three interpolators from `from` to `from` + the command's first parameters.
void StartTowards(SceneMotionChannel& channel, const D3DXVECTOR3& from)
{
    // The parameters are distances, not destinations: with a duration of 2000, an eye at x 10 and
    // a first parameter of 5, x runs from 10 to 15 over 2.0 seconds.
    const SceneCommand& command = CurrentCommand(channel);
    const float seconds = static_cast<float>(command.duration) / 1000.0f;
    const float* p = command.parameters;
    StartMotionTimer(channel, command.duration);
    SetupInterpolator(channel.x, seconds, from.x, from.x + p[0], InterpolatorMode(command));
    SetupInterpolator(channel.y, seconds, from.y, from.y + p[1], InterpolatorMode(command));
    SetupInterpolator(channel.z, seconds, from.z, from.z + p[2], InterpolatorMode(command));
}

// The target is rebuilt from the stored pitch and yaw, so a moved eye carries it along and the
// camera keeps its heading.
void ApplyEye(SceneCameraState& camera)
{
    UpdateSceneCameraDirection(camera.block);
    UpdateSceneCameraTarget(camera);
    ApplySceneView(camera.block);
}

void ApplyAngles(SceneCameraState& camera, float pitch, float yaw, float roll)
{
    // Both angles are stored first because the target is computed from them; the roll has no part
    // in the target and just has to precede ApplySceneView.
    camera.pitch = pitch;
    camera.yaw = yaw;
    UpdateSceneCameraTarget(camera);
    camera.block.roll = roll;
    ApplySceneView(camera.block);
}

int MoveFrame(SceneMotionChannel& channel, void* target, float dt)
{
    StepAll(channel, dt);
    SceneCameraState& camera = Camera(target);
    camera.block.eye = D3DXVECTOR3(channel.x.value, channel.y.value, channel.z.value);
    ApplyEye(camera);
    return StepMotionTimer(channel, dt);
}

int Move(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    StartTowards(channel, Camera(target).block.eye);
    return RunFrames(channel, MoveFrame, target, dt);
}

int RotateFrame(SceneMotionChannel& channel, void* target, float dt)
{
    StepAll(channel, dt);
    ApplyAngles(Camera(target), channel.x.value, channel.y.value, channel.z.value);
    return StepMotionTimer(channel, dt);
}

int Rotate(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    const SceneCameraState& camera = Camera(target);
    // Pitch, yaw and roll travel in x, y and z, so the command's first three parameters are added
    // to them in that order, in degrees.
    StartTowards(channel, D3DXVECTOR3(camera.pitch, camera.yaw, camera.block.roll));
    return RunFrames(channel, RotateFrame, target, dt);
}

int DefaultEye(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    SceneCameraState& camera = Camera(target);
    camera.block.eye = camera.defaultEye;
    ApplyEye(camera);
    return FinishAtOnce(channel, dt);
}

int DefaultAngles(SceneMotionChannel& channel, void* target, float dt)
{
    if (!target)
        return kMotionDone;
    SceneCameraState& camera = Camera(target);
    const D3DXVECTOR3& angles = camera.defaultAngles;
    ApplyAngles(camera, angles.x, angles.y, angles.z);
    return FinishAtOnce(channel, dt);
}

constexpr SceneCommandRow kRows[] = {
    {"wait", WaitCommand}, {"move", Move}, {"rotate", Rotate}, {"default", DefaultEye}, {"default", DefaultAngles},
};

}  // namespace

const SceneCommandTable& CameraCommandTable()
{
    static const SceneCommandTable table{kRows, std::size(kRows)};
    return table;
}

int SetCameraMotion(SceneCameraState& camera, const DWORD channel, const DWORD count, const SceneCommand* commands)
{
    if (channel > 1)
        return 0;
    InstallMotionChannel(camera.channels[channel], CameraCommandTable(), count, commands);
    return 1;
}

void ClearCameraMotion(SceneCameraState& camera)
{
    for (SceneMotionChannel& channel : camera.channels)
        ClearMotionChannel(channel);
}

void StepCameraMotion(SceneCameraState& camera, const float seconds)
{
    // The second channel sees what the first has just written: a rotation there aims from the
    // already moved eye, and when both move the eye, the second one's value stands.
    for (SceneMotionChannel& channel : camera.channels)
        StepMotionChannel(channel, CameraCommandTable(), &camera, seconds);
}

void UpdateSceneCameraTarget(SceneCameraState& camera)
{
    D3DXMATRIX turn;
    // No roll goes in, since turning about the forward axis leaves a point on it where it is. At
    // yaw and pitch 0 the target is the eye plus 100 in z; at yaw 90 it is the eye plus 100 in x.
    D3DXMatrixRotationYawPitchRoll(&turn, camera.yaw * kDegree, camera.pitch * kDegree, 0);
    const D3DXVECTOR3 ahead(0, 0, 100);
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &ahead, &turn);
    const D3DXVECTOR3& eye = camera.block.eye;
    camera.block.target = D3DXVECTOR3(eye.x + turned.x, eye.y + turned.y, eye.z + turned.z);
    UpdateSceneCameraDirection(camera.block);
}
