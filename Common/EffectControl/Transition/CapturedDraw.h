#pragma once
// The draw function of a transition that cannot go on without its old
// picture: the capture texture is taken before the scene begins, and when it
// cannot be had the program stops.

#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"

class CTexture;

template <class T, void (T::*Draw)(CTexture*) const>
int* CapturedPictureDraw(int* result, CTaskInfo* task)
{
    T* const work = ScreenEffectWork<T>(result, task);
    if (!work)
        return result;
    CTexture* const old = work->GetTexture();
    if (!old) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    if (BeginScreenEffectScene()) {
        (work->*Draw)(old);
        EndScreenEffectScene();
    }
    return TaskAnswer(result, TaskContinue);
}
