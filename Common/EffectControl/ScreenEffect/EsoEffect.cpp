#include "Common/EffectControl/ScreenEffect/EsoEffect.h"

#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/Report.h"

namespace {

constexpr char EFFECT_FOLDER[] = "ef\\";
constexpr char DEFAULT_COMPOSITION[] = "出力";
constexpr size_t PATH_LENGTH_MAX = 260;

}  // namespace

CTWork_EsoAnimation::CTWork_EsoAnimation() : m_player(MakeEffectAnimationPlayer()) {}

CTWork_EsoAnimation::~CTWork_EsoAnimation()
{
    m_player->Close();
}

void CTWork_EsoAnimation::Setup(const EsoAnimationParam& param)
{
    // A running task taken again plays the new effect.
    m_player->Close();
    m_loop = param.loop;
    m_endAtFinish = param.endAtFinish;
    // The script's name makes both the effect's path and its picture archive's.
    if (!IsAcceptedLooseName(param.effectName.c_str())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : refused effect name \"%s\"", param.effectName.c_str());
        m_unread = true;
        return;
    }
    const std::string fileName = (param.effectName + ".eso").substr(0, PATH_LENGTH_MAX);
    const std::string archive = (EFFECT_FOLDER + param.effectName + ".arc").substr(0, PATH_LENGTH_MAX);
    const char* const composition =
        param.compositionName.empty() ? DEFAULT_COMPOSITION : param.compositionName.c_str();
    // The task is made all the same; the read reported what is missing.
    m_unread = m_player->OpenEffect(archive.c_str(), EFFECT_FOLDER, fileName.c_str(), composition) != 0;
}

void CTWork_EsoAnimation::Update(CTaskInfo* task, DWORD)
{
    // An effect that never read has nothing to play and is finished at once.
    const bool finished = m_player->Update() || m_unread;
    if (!finished)
        return;
    if (m_loop) {
        if (!m_unread)
            m_player->Rewind();
    } else if (m_endAtFinish) {
        EndTask(task);
    }
}

HRESULT CTWork_EsoAnimation::Draw()
{
    m_player->Draw();
    return S_OK;
}

HRESULT TMakeEsoAnimation(CTaskInfo** ownerSlot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio,
                          const EsoAnimationParam* param)
{
    if (!param || param->effectName.empty())
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [param](CTWork_EsoAnimation& work, CTaskInfo*) {
        work.Setup(*param);
        return S_OK;
    };
    return MakeScreenEffect<CTWork_EsoAnimation>(
        ownerSlot, parent, "CTWork_EsoAnimation", setup,
        {ScreenEffectMove<CTWork_EsoAnimation, &CTWork_EsoAnimation::Update>, nullptr,
         ScreenEffectDraw<CTWork_EsoAnimation>},
        mvPrio, drPrio);
}
