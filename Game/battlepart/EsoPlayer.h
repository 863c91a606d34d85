#pragma once
// The stand-alone effect-animation player of the screen effects and the
// strategy map: it makes the shared pools on first use, plays one
// composition under its own root and draws it with its render states.

#include "Common/EffectControl/ScreenEffect/EffectAnimationPlayer.h"
#include "Game/battlepart/EsoPlay.h"

class CEsoPlayer : public CTestESOPlay, public IEffectAnimationPlayer {
public:
    CEsoPlayer();
    // The last player destroyed frees the shared pools.
    ~CEsoPlayer() override;

    void Startup();
    static void SetFilePath(LPCSTR pictureArchive, LPCSTR effectFolder);
    // 0, or -1 when the file does not read.
    int Open(LPCSTR fileName, LPCSTR compositionName);
    int OpenEffect(LPCSTR pictureArchive, LPCSTR effectFolder, LPCSTR fileName, LPCSTR compositionName) override;
    void SetPosition(float x, float y, float z);
    void SetScale(float x, float y, float z);
    // Whether the composition has ended.
    bool Update() override;
    void Draw() override;
    void Rewind() override;
    void Close() override;

private:
    void LinkRoot();

    float m_position[3] = {0, 0, 0};
    float m_scale[3] = {1, 1, 1};
    bool m_finished = false;
};
