#pragma once
// The stand-alone effect-animation player of the screen effects and the
// strategy map: it makes the shared pools on first use, plays one
// composition under its own root and draws it with its render states.

#include "Game/battlepart/EsoPlay.h"

class CEsoPlayer : public CTestESOPlay {
public:
    CEsoPlayer();
    // The last player destroyed frees the shared pools.
    ~CEsoPlayer() override;

    void Startup();
    static void SetFilePath(LPCSTR pictureArchive, LPCSTR effectFolder);
    // 0, or -1 when the file does not read.
    int Open(LPCSTR fileName, LPCSTR compositionName);
    void SetPosition(float x, float y, float z);
    void SetScale(float x, float y, float z);
    // Whether the composition has ended.
    bool Update();
    void Draw();
    void Rewind();
    void Close();

private:
    void LinkRoot();

    float m_position[3] = {0, 0, 0};
    float m_scale[3] = {1, 1, 1};
    bool m_finished = false;
};
