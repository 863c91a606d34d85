/*
 * Checks the blend functors that GetBlendFuncByIndex returns, using a Direct3D 9 test device that
 * records the calls made on it. One table pairs functor indexes with the render states expected
 * from them. One test walks that table and compares the recorded calls, and another walks it with
 * a null device and counts the reported errors. The remaining tests cover the alpha reference, the
 * packed vertex colours and the index lookup itself.
 */
#include "Common/DirectGraphics/GsBlendFunc.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/RecordedStates.h"
#include "support/D3D9TestDevice.h"
#include "support/ReportRecorder.h"

namespace {

struct FunctorCase {
    UINT index;
    StatePairs renderStates;  // with alphaRef 77
};

// The last argument is the expected alpha reference. The test passes 77 to each functor, yet
// indexes 0 to 3 must still set 1; index 6, the one row with blending off, must forward the 77.
const FunctorCase kFunctorCases[] = {
    {0, BlendRenderStates(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1)},
    {1, BlendRenderStates(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 1)},
    {2, BlendRenderStates(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 1)},
    {3, BlendRenderStates(TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 1)},
    {6, BlendRenderStates(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 77)},
};

}  // namespace

TEST(GsBlendFunc, EachFunctorSetsItsStatesInOrder)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    for (const FunctorCase& c : kFunctorCases) {
        SCOPED_TRACE(c.index);
        const GsBlendFunc::IBlendFuncBase* const func = GetBlendFuncByIndex(c.index);
        ASSERT_NE(func, nullptr);

        D3D9RecordCalls(device.Get(), true);
        EXPECT_EQ(func->SetRenderStates(device.Get(), 77), S_OK);
        EXPECT_EQ(func->SetStageStates(device.Get(), 1), S_OK);
        std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
        // StatesOf filters by call kind and stage, so a stray call of another kind or on another
        // stage would slip past the two comparisons below. The total of 13 catches it.
        EXPECT_EQ(calls.size(), 13u);
        EXPECT_EQ(StatesOf(calls, D3D9CallKind::SetRenderState), c.renderStates);
        EXPECT_EQ(StatesOf(calls, D3D9CallKind::SetTextureStageState, 1), kModulateStageStates);

        // The fill variants must set the same render states, but the diffuse stage states instead
        // of the modulate ones. The stage is 0 here and 1 above, so a functor that ignored its
        // stage argument would fail one of the rounds.
        D3D9RecordCalls(device.Get(), true);
        EXPECT_EQ(func->SetFillRenderStates(device.Get(), 77), S_OK);
        EXPECT_EQ(func->SetFillStageStates(device.Get(), 0), S_OK);
        calls = D3D9TakeRecordedCalls(device.Get());
        EXPECT_EQ(calls.size(), 13u);
        EXPECT_EQ(StatesOf(calls, D3D9CallKind::SetRenderState), c.renderStates);
        EXPECT_EQ(StatesOf(calls, D3D9CallKind::SetTextureStageState, 0), kDiffuseStageStates);
    }
    D3D9RecordCalls(device.Get(), false);
}

TEST(GsBlendFunc, AlphaKeyTakesTheLowByteOfTheReference)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9RecordCalls(device.Get(), true);
    GsBlendFunc::AlphaKey::SetRenderStates(device.Get(), 0x1234);
    const StatePairs states = StatesOf(D3D9TakeRecordedCalls(device.Get()), D3D9CallKind::SetRenderState);
    ASSERT_EQ(states.size(), 7u);
    // 0x1234 & 0xFF is 0x34. The alpha reference is looked up by position, so this line also
    // depends on it being the sixth render state set.
    EXPECT_EQ(states[5], std::make_pair(DWORD{D3DRS_ALPHAREF}, DWORD{0x34}));
    D3D9RecordCalls(device.Get(), false);
}

TEST(GsBlendFunc, StateOperationsRefuseANullDevice)
{
    for (const FunctorCase& c : kFunctorCases) {
        const GsBlendFunc::IBlendFuncBase* const func = GetBlendFuncByIndex(c.index);
        // A new recorder for each functor keeps the counts apart: four refused calls, four errors.
        ReportRecorder reports;
        EXPECT_EQ(func->SetRenderStates(nullptr, 1), E_INVALIDARG);
        EXPECT_EQ(func->SetStageStates(nullptr, 0), E_INVALIDARG);
        EXPECT_EQ(func->SetFillRenderStates(nullptr, 1), E_INVALIDARG);
        EXPECT_EQ(func->SetFillStageStates(nullptr, 0), E_INVALIDARG);
        EXPECT_EQ(reports.Count("error"), 4u) << c.index;
    }
}

TEST(GsBlendFunc, MakesTheVertexColours)
{
    struct Case {
        UINT index;
        BYTE red, green, blue, alpha;
        D3DCOLOR expected;
    };
    // Indexes 0 to 2 pack the four bytes unchanged, even with alpha 0. For the mixed index 3 row,
    // 255 - 0x80 is 127: red gives 16 + 239 * 127 / 255 = 135 (0x87), green gives 128 + 127 * 127
    // / 255 = 191 (0xBF), and blue is already 255. Divisions drop the fraction.
    const Case cases[] = {
        {0, 0x12, 0x34, 0x56, 0x78, 0x78123456},
        {1, 0x12, 0x34, 0x56, 0x00, 0x00123456},
        {2, 0xFF, 0x00, 0x80, 0xFF, 0xFFFF0080},
        // Multi fades towards white as the alpha falls: c + (255 - c) * (255 - alpha) / 255.
        {3, 0x00, 0x00, 0x00, 0x00, 0xFFFFFFFF},
        {3, 0x00, 0x00, 0x00, 0xFF, 0xFF000000},
        {3, 0x10, 0x80, 0xFF, 0x80, 0xFF87BFFF},
        // AlphaKey keeps the colour and is always opaque.
        {6, 0x12, 0x34, 0x56, 0x00, 0xFF123456},
    };
    for (const Case& c : cases) {
        const GsBlendFunc::IBlendFuncBase* const func = GetBlendFuncByIndex(c.index);
        D3DCOLOR color = 0;
        D3DCOLOR fill = 0;
        EXPECT_EQ(func->MakeColor(&color, c.red, c.green, c.blue, c.alpha), S_OK);
        EXPECT_EQ(func->MakeFillColor(&fill, c.red, c.green, c.blue, c.alpha), S_OK);
        EXPECT_EQ(color, c.expected) << c.index;
        EXPECT_EQ(fill, c.expected) << c.index;
    }
}

TEST(GsBlendFunc, IndexTableHasNoFunctorAtFourAndFive)
{
    ReportRecorder reports;
    EXPECT_NE(GetBlendFuncByIndex(0), GetBlendFuncByIndex(1));
    // Asking twice for an index must give the same pointer, so callers may compare functors by
    // address.
    EXPECT_EQ(GetBlendFuncByIndex(0), GetBlendFuncByIndex(0));
    EXPECT_EQ(GetBlendFuncByIndex(4), nullptr);
    EXPECT_EQ(GetBlendFuncByIndex(5), nullptr);
    // The gaps at 4 and 5 give null without a report, while index 7 gives null and one error. The
    // count is therefore taken between the two kinds of lookup.
    EXPECT_EQ(reports.All().size(), 0u);
    EXPECT_EQ(GetBlendFuncByIndex(7), nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);
}
