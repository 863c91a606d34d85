#pragma once
// An effect animation played over the screen: one composition of a file of
// the effect folder "ef\", once (the task ends with it), looping, or held on
// its last frame until the owner ends the task.

#include <memory>
#include <string>

#include "Common/EffectControl/ScreenEffect/EffectAnimationPlayer.h"
#include "Common/TaskSystem/TaskWork.h"

class CTaskInfo;

struct EsoAnimationParam {
    std::string effectName;
    std::string compositionName;  // empty: "出力"
    bool loop;
    bool endAtFinish;
};

class CTWork_EsoAnimation : public ITaskWork {
public:
    CTWork_EsoAnimation();
    ~CTWork_EsoAnimation() override;

    // Opens the composition; a file that does not read leaves a player that counts as finished.
    void Setup(const EsoAnimationParam& param);
    void Update(CTaskInfo* task, DWORD elapsed);
    HRESULT Draw();

    const IEffectAnimationPlayer& Player() const { return *m_player; }

private:
    const std::unique_ptr<IEffectAnimationPlayer> m_player;
    bool m_loop = false;
    bool m_endAtFinish = false;
    bool m_unread = false;
};

HRESULT TMakeEsoAnimation(CTaskInfo** ownerSlot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio,
                          const EsoAnimationParam* param);
