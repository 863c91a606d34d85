#pragma once
// The party edit screen under test: the six player units of the strategy
// model, pool characters made in code (owned by the model's list) and listed
// in the request, places made in code, and the screen opened to its input.

#include <deque>
#include <string>
#include <vector>

#include "Game/scrpart/TsuPartyEdit.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "support/ExclScreenTest.h"

class PartyEditTest : public ExclScreenTest {
protected:
    using Cursor = CTsuPartyEditWork::Cursor;

    void SetUp() override
    {
        ExclScreenTest::SetUp();
        g_InputPlus.AssignKeyCode(0x400, 0, VK_PRIOR);
        g_InputPlus.AssignKeyCode(0x800, 0, VK_NEXT);
        ASSERT_EQ(g_SLGUnitCtrl.MakePlayerUnits(), S_OK);
    }
    void TearDown() override
    {
        ExclScreenTest::TearDown();
        g_SLGUnitCtrl.Clear();
        g_SLGCtrl.activePlace = nullptr;
    }
    // Characters "p0", "p1", ... with ids from 1, level 10 + n, god beast n % 6 + 1; listed in the request.
    void MakePool(int count, bool listed = true)
    {
        for (int n = 0; n < count; ++n) {
            auto* const c = new CSLGCharacter;
            c->id = static_cast<DWORD>(n + 1);
            c->SetSubName(("p" + std::to_string(n)).c_str());
            c->level = 10 + n;
            c->hp = c->maxHP = 100;
            c->godBeast.id = 1;
            c->godBeast.number = static_cast<DWORD>(n % 6 + 1);
            g_SLGUnitCtrl.AddChara(false, c, nullptr);
            pool.push_back(c);
            if (listed)
                request.characters.push_back(c);
        }
    }
    static CSLGUnit* Unit(int u) { return g_SLGUnitCtrl.GetPlayerUnit(u + 1); }
    void Put(int u, int slot, int n) { ASSERT_EQ(Unit(u)->SetChara(pool[size_t(n)], UINT(slot)), S_OK); }
    // Unit u on place p (0, 1, ...: places made here).
    void Station(int u, int p)
    {
        while (places.size() <= size_t(p))
            places.emplace_back();
        Unit(u)->place = &places[size_t(p)];
    }
    CSLGPlace* Place(int p)
    {
        while (places.size() <= size_t(p))
            places.emplace_back();
        return &places[size_t(p)];
    }
    void WritePoolArchive()
    {
        std::vector<ExclNamedPicture> named;
        for (const CSLGCharacter* const c : pool)
            for (ExclNamedPicture& p : excl_test::CharacterPictures(c->GetSubName()))
                named.push_back(std::move(p));
        BuildExclScreenArchive(ExclTestSharedPictures(), named).main.Write(data.Host("SG000.zpak"));
    }
    CTsuPartyEditWork* Edit() { return Screen<CTsuPartyEditWork>(); }
    // Frames with fast forward held until the screen takes input.
    void OpenPartyEdit()
    {
        WritePoolArchive();
        request.kind = EXCL_SCREEN_PARTY_EDIT;
        ASSERT_EQ(Open(), S_OK);
        InjectKey(window.handle, VK_CONTROL, true);
        for (int i = 0; i < 200 && !(Edit() && Edit()->stateFunction == &CTsuPartyEditWork::Run); ++i)
            Step();
        InjectKey(window.handle, VK_CONTROL, false);
        ASSERT_NE(Edit(), nullptr);
        ASSERT_EQ(Edit()->stateFunction, &CTsuPartyEditWork::Run);
        Step();
        SystemSoundRequest = -1;
    }
    void Act(int area, int unit, int slot, int decide = 1) { Edit()->DoAction(Cursor{area, unit, slot, decide}); }
    void PickSlot(int u, int s) { Act(CTsuPartyEditWork::AREA_SLOTS, u, s); }
    void PoolAt(int k, int decide = 1) { Act(CTsuPartyEditWork::AREA_POOL, CTsuPartyEditWork::POOL, k, decide); }

    std::vector<CSLGCharacter*> pool;
    std::deque<CSLGPlace> places;
};
