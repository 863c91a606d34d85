#pragma once
// What the effect-animation screen effect asks of a player. The player lives
// with the battle, which drives it directly; the game supplies it here.

#include <memory>

#include "Platform/Win32Types.h"

class IEffectAnimationPlayer {
public:
    virtual ~IEffectAnimationPlayer() = default;

    // The composition of the effect folder's file, with the picture archive
    // its pictures come from; 0, or -1 when the file does not read.
    virtual int OpenEffect(LPCSTR pictureArchive, LPCSTR effectFolder, LPCSTR fileName,
                           LPCSTR compositionName) = 0;
    // Whether the composition has ended.
    virtual bool Update() = 0;
    virtual void Draw() = 0;
    virtual void Rewind() = 0;
    virtual void Close() = 0;
};

// A player started and ready to open an effect.
std::unique_ptr<IEffectAnimationPlayer> MakeEffectAnimationPlayer();
