#pragma once
// A strategy main screen test with the game's sound on the null output, whose
// clock stands still so a started sound stays playing, and the map's music in
// "BM0000.bin".

#include <vector>

#include "Game/slgpart/SLGMain.h"
#include "support/SoundSceneTest.h"

template <class Base>
class SlgMainSound : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        StartNullSound(this->Controller(), window, voices);
        static const std::vector<BYTE> tone = EncodeTone({44100, 1, 4410, 330.0, 0.5});
        WriteSoundPack(this->globals.data.Host("BM0000.bin"), std::vector<SoundPackEntry>(8, SoundPackEntry{tone}));
    }
    void TearDown() override
    {
        // The screen's sound lists go before the sound manager, and the manager before the task tree.
        if (this->mainSlot)
            EndTaskNow(this->mainSlot);
        GlobalSoundManager.Release();
        Base::TearDown();
        StopNullSound();
    }
    static int Playing(COVlist& list)
    {
        int count = 0;
        for (int i = 0; i < list.Count(); ++i)
            count += list.Player(i).IsPlaying() ? 1 : 0;
        return count;
    }
    // The map sound lists of the screen with a player playing.
    static std::vector<DWORD> PlayingLists(CWork_SlgMain& work)
    {
        std::vector<DWORD> lists;
        for (DWORD list = 0; list < SLG_MAP_SE_LISTS; ++list)
            if (Playing(work.seLists[list]) > 0)
                lists.push_back(list);
        return lists;
    }
    static void StopAllLists(CWork_SlgMain& work)
    {
        for (COVlist& list : work.seLists)
            list.StopAll();
    }

    RecordingWindow window;
    TempFolder voices;
};
