/*
 * Runs fuzz bytes through the game's record tables and through the character save reader. The
 * table target spends its first byte on choosing a record class and passes the rest to that
 * class's Load through a file window. The save target gives its whole input to
 * CCharaInfo::ReadSave while a small skill table sits in the global g_SkillArrays[0]. Table seeds
 * carry the same leading byte, so their numbers must follow the order of kLoaders.
 */
#include <memory>
#include <vector>

#include "Game/datachara/GameDataTable.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/File.h"
#include "fixtures/GameDataWriter.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Loads the bytes as a table of T: every record, or record 0 of a single record class.
template <class T>
void LoadAs(HANDLE file, size_t size)
{
    CPartialFile window;
    if (FAILED(window.Open(file, static_cast<LONG>(size))))
        return;
    // On the heap, so that a record class of any size stays off the stack.
    const auto record = std::make_unique<T>();
    record->Load(window, 0);
}

using Loader = void (*)(HANDLE, size_t);
// The position in this list is part of the input format. Reordering it sends the seeds and any
// kept crash input to another class, and a longer list changes the modulus: byte 12 picks entry 0
// of these twelve, but would pick a thirteenth entry if one were added.
constexpr Loader kLoaders[] = {
    LoadAs<CArchitectlBinany>,    LoadAs<CBuildinglBinany>,       LoadAs<CChargeManaArray>,
    LoadAs<CFilterIndexArray>,    LoadAs<COrihalconNameBinany>,   LoadAs<CPartyArray>,
    LoadAs<CPermanentWillBinany>, LoadAs<CSkillPermanentWillList>, LoadAs<ILsBinaryLoaderArray<CGrowthInfo>>,
    LoadAs<CSkillArray>,          LoadAs<CCharaInfo>,             LoadAs<CGodBeastInfo>,
};

// The first byte picks the record class, the rest is its table.
void RunGameDataTable(const BYTE* data, size_t size)
{
    // An empty input has no selector byte to read, and size - 1 would wrap round to a huge length.
    if (size == 0)
        return;
    const CFuzzFile file(data + 1, size - 1);
    // The modulo makes every byte value a valid choice: 14 % 12 = 2 loads a CChargeManaArray. An
    // input of one byte loads an empty table.
    kLoaders[data[0] % std::size(kLoaders)](file.Handle(), size - 1);
}

// Puts the selector in front of a table's content, the layout that RunGameDataTable takes apart.
std::vector<BYTE> Picked(BYTE loader, const RecordTableWriter& table)
{
    std::vector<BYTE> bytes = table.Content();
    bytes.insert(bytes.begin(), loader);
    return bytes;
}

std::vector<std::vector<BYTE>> GameDataTableSeeds()
{
    BuildingRow building;
    building.name = "Tower";
    SkillRow skill;
    skill.name = "Flare-2";
    skill.fieldAttributes[0] = 150;
    // One seed for each entry of kLoaders, in the same order, so that every class starts from a
    // table laid out for it.
    return {Picked(0, TableOf<ArchitectRow>({{{1, 2, 3, 4, 5, 6}}})),
            Picked(1, TableOf<BuildingRow>({building, building})),
            Picked(2, TableOf<ChargeManaRow>({{{-16, 120, 3}}})),
            Picked(3, TableOf<FilterIndexRow>({{1, 2}, {3, 4}})),
            Picked(4, TableOf<OrihalconNameRow>({{1, "Sword", {1, 2, 3, 4, 5, 6, 7, 8}}})),
            Picked(5, PartyTable({{{"E01", 1, 0, 3, {1, 2}, 1}}})),
            Picked(6, TableOf<PermanentWillRow>({{1, "Will"}})),
            Picked(7, TableOf<SkillPermanentWillRow>({{1, 1}, {2, 0}})),
            Picked(8, TableOf<GrowthRow>({{1, 100, {1, 2, 3, 4}, 5}})),
            Picked(9, TableOf<SkillRow>({skill})),
            Picked(10, TableOf<CharaRow>({{}})),
            Picked(11, TableOf<GodBeastRow>({{1, 2, "Kirin", 3, {4, 5, 6}}}))};
}

// God beast 1's skill table while one save form is read, so that its slots bind.
class BoundSkills {
public:
    // Fills the global through the ordinary loading path: three rows with local ids and types 1 to
    // 3 are written to a file and loaded back. The name skills.bin keeps this file apart from the
    // save input, which uses the default name. If the window cannot be opened, the global is left
    // as it was.
    BoundSkills()
    {
        std::vector<SkillRow> skills(3);
        for (size_t i = 0; i < skills.size(); ++i) {
            skills[i].localId = static_cast<DWORD>(i + 1);
            skills[i].type = static_cast<int>(i + 1);
            skills[i].maxUses = 5;
        }
        const std::vector<BYTE> table = TableOf(skills).Content();
        const CFuzzFile file(table.data(), table.size(), "skills.bin");
        CPartialFile window;
        if (SUCCEEDED(window.Open(file.Handle(), static_cast<LONG>(table.size()))))
            g_SkillArrays[0].Load(window, 0);
    }
    // The array is global, so it is put back to an empty one for whatever runs next.
    ~BoundSkills() { g_SkillArrays[0] = CSkillArray(); }
    // A copy would empty the global array on its own destruction, while the first object still
    // needs it.
    BoundSkills(const BoundSkills&) = delete;
    BoundSkills& operator=(const BoundSkills&) = delete;
};

void RunCharaSave(const BYTE* data, size_t size)
{
    // Declared first, so that the skills are in place before ReadSave and, by reverse destruction,
    // go only after the character is gone.
    const BoundSkills skills;
    const CFuzzFile file(data, size);
    CRWFile input(file.Handle());
    const auto character = std::make_unique<CCharaInfo>();
    character->ReadSave(input);
}

std::vector<std::vector<BYTE>> CharaSaveSeeds()
{
    CharaSave save;
    save.row.name = "Hinata";
    save.row.key = "HIN";
    save.placeName = "Gate";
    std::vector<std::vector<BYTE>> seeds = {CharaSaveBytes(save)};
    save.godBeast.row = {1, 0, "Kirin", 1, {}};
    save.godBeast.selectedColumns[0] = 0;
    // The slots begin with 1, 2 and 3, the numbers BoundSkills gives its rows. Indexes 0, 4 and 8
    // leave gaps of unset slots between them.
    save.godBeast.slots[0] = {1, 4, 0.5f};
    save.godBeast.slots[4] = {2, 1, 0.0f};
    save.godBeast.slots[8] = {3, 5, 0.25f};
    seeds.push_back(CharaSaveBytes(save));
    seeds.push_back(CharaSaveBytes(save, CharaSaveDamage::ShortLastSlot));
    return seeds;
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(GameDataTable, RunGameDataTable, GameDataTableSeeds);
HOSHIZUE_FUZZ_TARGET(CharaSave, RunCharaSave, CharaSaveSeeds);
