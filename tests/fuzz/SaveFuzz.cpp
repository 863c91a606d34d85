// The files the game writes and reads back: settings, the global save, slot
// saves and the save blocks inside them.
#include "Common/BackLogControl/TextRecord.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/Initial.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/File.h"
#include "Lib/app/MosaicArea.h"
#include "Lib/user/SkipText.h"
#include "Lib/user/UmeBinaryTextScript.h"
#include "Platform/Window/MessageBox.h"
#include "fixtures/MosaicAreaWriter.h"
#include "fixtures/StrategySaveWriter.h"
#include "fixtures/SystemSettingsFile.h"
#include "fuzz/FuzzTarget.h"

namespace {

void RunSettings(const BYTE* data, size_t size)
{
    // The loader is given only the folder, so it must find the input by this name; the object is
    // otherwise unused.
    const CFuzzFile file(data, size, "HoshizueTrialSys.bin");
    LoadSystemSettings(CFuzzFile::Folder().c_str());
}

std::vector<std::vector<BYTE>> SettingsSeeds()
{
    return {DefaultSettingsFile()};
}

// The global save reads into the global variables it finds defined; a test
// run releases them after each test, so they are made again when missing.
void DefineGlobals()
{
    // The variable "clear" stands for the whole set: if it exists, the others are taken to exist
    // as well.
    if (FindGlobalVariable("clear"))
        return;
    CreateGlobalVariables(20);
    DefineGlobalVariable("clear", 3);
    DefineGlobalVariable("Ending", 0);
}

void RunGlobalSave(const BYTE* data, size_t size)
{
    // Must come before the read, which fills only variables that are already defined.
    DefineGlobals();
    const CFuzzFile file(data, size);
    ReadGlobalSave(file.Handle());
}

std::vector<std::vector<BYTE>> GlobalSaveSeeds()
{
    // The seed is written from global state, so that state is first defined and initialised; the
    // viewed picture is then marked on top of it.
    DefineGlobals();
    InitGlobalSave();
    SetCgViewed(3);
    return {WrittenBytes(WriteGlobalSave)};
}

void RunSlotSave(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    SaveDataHeader header{};
    ULONGLONG bodyOffset = 0;
    // The body is tried only once the header has been accepted. The offset is asked for so that
    // its output path runs too, but it is not used.
    if (SUCCEEDED(ReadLocalSave(file.Handle(), &header, false, nullptr, nullptr, &bodyOffset)))
        ReadLocalSaveBodyWord(file.Handle());
}

std::vector<std::vector<BYTE>> SlotSaveSeeds()
{
    SaveDataHeader header{};
    // Only a zeroed header is written here, with no body added after it.
    return {WrittenBytes([&](HANDLE file) { return WriteLocalSaveHeader(file, &header, false, nullptr, nullptr); })};
}

// The strategy model of a slot, emptied again afterwards; a mission table the
// record names and the folder lacks is the run's recorded error, shown and cleared.
void RunStrategySave(const BYTE* data, size_t size)
{
    const CFuzzFile input(data, size);
    CRWFile file(input.Handle());
    // The result is ignored and the model reset either way, because a load that fails midway may
    // already have filled part of the global model.
    SGLLoad(&file);
    SLGResetModel();
    // The hook answers each message box with its default button, so the error shown by
    // ShowExitError does not wait for a person. It is removed straight afterwards so that later
    // code gets the usual behaviour.
    SetMessageBoxHook([](const MessageBoxRequest& request) { return DefaultMessageBoxButton(request.type); });
    ShowExitError(nullptr);
    SetMessageBoxHook(nullptr);
}

// Gives two seeds: one composed field by field by the fixture writer, and one saved by the game
// from its own model.
std::vector<std::vector<BYTE>> StrategySaveSeeds()
{
    StrategySaveFields save;
    // The names and numbers here refer to one another and must be changed together: the unit
    // stands on place P1 of map01.wed and came from P0, and the character's unitNumber 1 is the
    // number of unit u1. The event also names u1 and P0.
    SlgMapFields map{"map01.wed", std::vector<SlgPlaceFields>(2)};
    map.places[0].name = "P0";
    map.places[1].name = "P1";
    map.places[1].protection[0] = "P0";
    save.maps.push_back(map);
    SlgCharaFields chara;
    chara.name = "hero";
    chara.save.unitNumber = 1;
    chara.save.roleNumber = 0;
    save.playerParty.push_back(chara);
    SlgUnitFields unit;
    unit.number = 1;
    unit.name = "u1";
    unit.map = "map01.wed";
    unit.place = "P1";
    unit.previousPlace = "P0";
    save.playerUnits.push_back(unit);
    save.events[1].push_back({0x10001, 8, {0x2, 2, "u1"}, -1, {{0x100, 2, "P0"}}, "ev", "a"});
    save.tutorials.push_back({"t", "label", "key"});
    std::vector<std::vector<BYTE>> seeds = {StrategySaveBytes(save)};
    // And what the game writes of a new game's model.
    SLGResetModel();
    // Works on the global model, which was reset just above so that nothing left by earlier code
    // gets into the seed.
    g_SLGUnitCtrl.MakePlayerUnits();
    g_SLGTutorialList.Add("a", "b", "c");
    seeds.push_back(WrittenBytes([](HANDLE handle) {
        CRWFile file(handle);
        return SGLSave(&file);
    }));
    // Empties the model again, so that making seeds leaves no units or tutorials behind for the
    // next user.
    SLGResetModel();
    return seeds;
}

void RunSceneParams(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CLocalSceneParam scene;
    scene.Load(file.Handle());
}

std::vector<std::vector<BYTE>> SceneParamSeeds()
{
    CLocalSceneParam scene;
    scene.SetCaption("caption", 7);
    scene.PushCaption();
    scene.SetScenarioName("ch03");
    // The lambda captures the scene by reference, which is fine because WrittenBytes returns its
    // bytes before the scene goes away.
    return {WrittenBytes([&](HANDLE file) { return scene.Save(file); })};
}

void RunReadTextMemory(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CBitSwitchDynamic memory;
    memory.Load(file.Handle());
}

std::vector<std::vector<BYTE>> ReadTextMemorySeeds()
{
    CBitSwitchDynamic memory;
    memory.Set("main", 3);
    memory.Set("sub", 2100);
    return {WrittenBytes([&](HANDLE file) { return memory.Save(file); })};
}

void RunBinaryTextScript(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CUbtsStream stream;
    stream.Load(file.Handle());
}

std::vector<std::vector<BYTE>> BinaryTextScriptSeeds()
{
    CUbtsStream stream;
    // The two escaped bytes are one Shift-JIS character. A hex escape takes in every hex digit
    // that follows, so the text after \xA0 must not start with 0-9 or a-f; the "s" ends it here.
    stream.AppendPlainText("first\n\x82\xA0second");
    stream.SaveMark();
    return {WrittenBytes([&](HANDLE file) { return stream.Save(file); })};
}

void RunMosaicArea(const BYTE* data, size_t size)
{
    CMosaicArea area;
    area.LoadFromMemory(data, static_cast<UINT>(size));
}

std::vector<std::vector<BYTE>> MosaicAreaSeeds()
{
    // One block without areas and one with two.
    return {WriteMosaicBlock({}), WriteMosaicBlock({{0, {1, 2, 3, 4}}, {1, {10, 10, 5, 5}}})};
}

void RunAdvTextInfo(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CAdvTextInfoPack pack;
    // Line information is rebuilt from what was read, so it is updated only after a block that was
    // read successfully.
    if (SUCCEEDED(pack.ReadBlock(file.Handle())))
        pack.UpdateLineInfo();
}

std::vector<std::vector<BYTE>> AdvTextInfoSeeds()
{
    CAdvTextInfoPack pack;
    pack.SetSkinName("Normal");
    pack.SetTextSource(3, "ch01");
    pack.PageText().AppendPlainText("name\n\x82\xA0text");
    // A little-endian four-byte length of 2, then the two bytes of one Shift-JIS character.
    const BYTE ruby[] = {2, 0, 0, 0, 0x82, 0xA0};
    pack.RubyB().AddRuby(1, 1, 0, 1, 0, ruby);
    const STextFontInfo font{2, 1, 0, 1, 6, TEXT_COLOUR_BASE, TEXT_COLOUR_KEEP};
    pack.FontA().Add(&font);
    // The link takes its text as a length and a pointer: ruby + 4 skips the length prefix and
    // leaves the 2 text bytes.
    const STextHyperlinkRecord link{{1, 1, 0, 1, 2, 3}, 2, ruby + 4};
    pack.HyperlinkB().Add(&link);
    pack.HyperlinkB().SetAllShown();
    pack.Indent().Add(1, 1);
    pack.CharDefColor().Add(1, 0, 4);
    // Comes after everything has been added, so that it applies to the filled pack.
    pack.SetAllShown();
    // A default pack gives the block with nothing set, the other one a block with entries of many
    // kinds.
    return {WrittenBytes([&](HANDLE file) { return CAdvTextInfoPack().WriteBlock(file); }),
            WrittenBytes([&](HANDLE file) { return pack.WriteBlock(file); })};
}

void RunTextHistory(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CTextRecord history;
    // The capacity is set before reading, to the same 500 that the filled seed was made with.
    history.SetCapacity(500);
    history.ReadTrecBlock(file.Handle());
}

std::vector<std::vector<BYTE>> TextHistorySeeds()
{
    CTextRecord history;
    history.SetCapacity(500);
    history.SetLineLimit(72);
    CTextRubyInfoBuffer ruby;
    const BYTE text[] = {2, 0, 0, 0, 0x82, 0xA0};
    ruby.AddRuby(1, 1, 0, 1, 0, text);
    // Two strings, each behind a four-byte little-endian length: 4 for "name" and 2 for one
    // Shift-JIS character, 14 bytes in all. That total is not passed to AddEntry, so the prefixes
    // have to match the text exactly.
    const std::vector<BYTE> page = {4, 0, 0, 0, 'n', 'a', 'm', 'e', 2, 0, 0, 0, 0x82, 0xA0};
    history.AddEntry(page.data(), 2, 100001, 2, 2, true, {&ruby, 0, 0});
    // Follows the entry it is to cover and comes before the history is written out.
    history.CommitLineAttributes();
    return {WrittenBytes([](HANDLE file) { return CTextRecord().WriteTrecBlock(file); }),
            WrittenBytes([&](HANDLE file) { return history.WriteTrecBlock(file); })};
}

}  // namespace

// Each name becomes the target's string name and its folder under tests/fuzz/crashes, so renaming
// one means moving its kept inputs.
HOSHIZUE_FUZZ_TARGET(Settings, RunSettings, SettingsSeeds);
HOSHIZUE_FUZZ_TARGET(GlobalSave, RunGlobalSave, GlobalSaveSeeds);
HOSHIZUE_FUZZ_TARGET(SlotSave, RunSlotSave, SlotSaveSeeds);
HOSHIZUE_FUZZ_TARGET(StrategySave, RunStrategySave, StrategySaveSeeds);
HOSHIZUE_FUZZ_TARGET(SceneParams, RunSceneParams, SceneParamSeeds);
HOSHIZUE_FUZZ_TARGET(ReadTextMemory, RunReadTextMemory, ReadTextMemorySeeds);
HOSHIZUE_FUZZ_TARGET(BinaryTextScript, RunBinaryTextScript, BinaryTextScriptSeeds);
HOSHIZUE_FUZZ_TARGET(MosaicArea, RunMosaicArea, MosaicAreaSeeds);
HOSHIZUE_FUZZ_TARGET(AdvTextInfo, RunAdvTextInfo, AdvTextInfoSeeds);
HOSHIZUE_FUZZ_TARGET(TextHistory, RunTextHistory, TextHistorySeeds);
