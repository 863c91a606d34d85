#pragma once
// The system sounds: screens request one index during a frame and the main
// loop plays the request after the tasks have run.

// -1 when nothing is requested.
extern int SystemSoundRequest;

// Once per frame after the task pass: plays the request and clears it.
bool PlayRequestedSystemSound();

// The five system sound-effect lists; false makes start-up fail.
bool LoadStaticSe();
void ReleaseStaticSe();
