#include "Game/ScriptHandlers.h"

#include <array>
#include <span>

#include "Common/AdvObject/AdvObjectMotionScript.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/ScenarioControl/ScriptStd.h"
#include "Common/ScenarioControl/ScriptStd_Math.h"
#include "Game/AdvPart/ScriptHandlers/Adv3DObjectCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvChoiceCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvGenericCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvMessageCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvPictureCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvScreenEffectCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvSoundCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvTextStyleCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvTransitionCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvWindowCommands.h"

namespace {

// The commands the program never implemented: reaching one ends it.
HRESULT NotImplementedErrorHandler(CTaskInfo*, CTWork_Scenario*, bool*)
{
    return E_NOTIMPL;
}

using Table = std::array<ScriptCommandHandler, SCRIPT_COMMAND_COUNT>;

// Rows whose families are not here yet hold the not-implemented notice.
constexpr Table MakeTable()
{
    Table table{};
    for (ScriptCommandHandler& row : table)
        row = NotImplementedCommandHandler;

    table[0] = NopHandler;
    for (DWORD id : {2, 3, 4, 5, 6, 7, 8, 9, 11})
        table[id] = PassHandler;
    table[10] = ReturnHandler;
    table[12] = CallWithParamsHandler;
    table[13] = JumpHandler;
    table[14] = table[24] = RvJumpHandler;
    table[15] = table[25] = CondJumpHandler<CompareEqual>;
    table[16] = table[26] = CondJumpHandler<CompareNotEqual>;
    table[17] = table[27] = CondJumpHandler<CompareLess>;
    table[18] = table[28] = CondJumpHandler<CompareGreater>;
    table[19] = table[29] = CondJumpHandler<CompareLessEqual>;
    table[20] = table[30] = CondJumpHandler<CompareGreaterEqual>;
    table[22] = table[32] = SwitchJumpHandler;
    table[23] = CallHandler;
    table[54] = Pass54Handler;
    table[102] = WaitHandler;
    table[103] = YieldHandler;

    using Op = ScriptMathOp;
    const ScriptCommandHandler math[] = {
        MathHandler<Op::Set>,   MathHandler<Op::Add>,   MathHandler<Op::Sub>,   MathHandler<Op::Mul>,
        MathHandler<Op::Div>,   MathHandler<Op::And>,   MathHandler<Op::Or>,    MathHandler<Op::Xor>,
        RvMathHandler<Op::Set>, RvMathHandler<Op::Add>, RvMathHandler<Op::Sub>, RvMathHandler<Op::Mul>,
        RvMathHandler<Op::Div>, RvMathHandler<Op::And>, RvMathHandler<Op::Or>,  RvMathHandler<Op::Xor>,
        BitSetHandler,          BitClearHandler,        BitTestAllHandler,      BitTestAnyHandler,
        RandomHandler};
    for (DWORD i = 0; i < std::size(math); ++i)
        table[33 + i] = math[i];

    using namespace AdvObject;
    const ScriptCommandHandler objects[] = {ObjectCreate,   ObjectDelete, ObjectVisible,  ObjectAlign, ObjectOffset,
                                            ObjectPosition, ObjectScale,  ObjectRotate,   ObjectOpacity, ObjectColor,
                                            ObjectDrawMode, ObjectImage,  ObjectTag,      ObjectImageLoadWait};
    for (DWORD i = 0; i < std::size(objects); ++i)
        table[132 + i] = objects[i];
    table[148] = ObjectMove;
    table[149] = ObjectFade;
    table[150] = ObjectMoveWait;

    table[1] = table[60] = AdvPart::Message;
    const ScriptCommandHandler textStyles[] = {AdvPart::Ruby, AdvPart::RubyClear, AdvPart::FontStyle,
                                               AdvPart::FontFace, AdvPart::UmeFont};
    for (DWORD i = 0; i < std::size(textStyles); ++i)
        table[67 + i] = textStyles[i];
    table[84] = AdvPart::Speaker;

    for (const auto& family : {std::span<const ScriptCommandRow>(AdvPart::kScreenEffectCommands),
                               std::span<const ScriptCommandRow>(AdvPart::kPictureCommands),
                               std::span<const ScriptCommandRow>(AdvPart::k3DObjectCommands),
                               std::span<const ScriptCommandRow>(AdvPart::kGenericCommands)})
        for (const ScriptCommandRow& row : family)
            table[row.id] = row.handler;

    {
        using namespace AdvPart;
        const ScriptCommandHandler sounds[] = {BgmPlay,   BgmStop,   BgmChange, BgmVolume,  se,        SeStop,
                                               SeVolume,  Voice,     VoiceStop, SoundPush,  SoundPop,  SoundStackClear};
        for (DWORD i = 0; i < std::size(sounds); ++i)
            table[85 + i] = sounds[i];
        table[105] = SeWait;
        table[106] = VoiceWait;
        const ScriptCommandHandler transitions[] = {TransitionStart, TransitionWait, FadeOut,
                                                    TransitionNotImplemented, FadeOutWhite, TransitionNotImplemented,
                                                    FadeOutColor, TransitionNotImplemented};
        for (DWORD i = 0; i < std::size(transitions); ++i)
            table[124 + i] = transitions[i];

        const ScriptCommandHandler windows[] = {WindowShow,         WindowHide, WindowDisplay,
                                                WindowAnimWait,     WindowMotionFinish, SystemButtonsVisible};
        for (DWORD i = 0; i < std::size(windows); ++i)
            table[61 + i] = windows[i];
        const ScriptCommandHandler texts[] = {OutputWindow, TextMode,  TextReserved2,      TextReserved1,
                                              TextReserved0, WindowSkin, WindowPosition,    NewLine,
                                              TextBreakReserved1, TextBreakReserved2, PageBreak, TextClear};
        for (DWORD i = 0; i < std::size(texts); ++i)
            table[72 + i] = texts[i];
        table[100] = Select;
        table[101] = SelectIf;
    }

    for (DWORD id : {114, 122, 175, 176, 179, 260, 261})
        table[id] = NotImplementedErrorHandler;
    table[147] = nullptr;
    return table;
}

constexpr Table kScriptCommandTable = MakeTable();

}  // namespace

const ScriptCommandHandler* ScriptCommandTable()
{
    return kScriptCommandTable.data();
}

DWORD ScriptCommandCount()
{
    return SCRIPT_COMMAND_COUNT;
}
