// The battle's effect animations: an effect file read (through its lookup and
// by the reader alone), and played on its own, and the control files that
// place several effects on one time line, over fixed effects and together
// with the effects they name. The player's pools are costly to make: only
// what has read is played.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlayer.h"
#include "Game/battlepart/StoryExScrRead.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/EsoCtrlWriter.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/ZpakWriter.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

using namespace EsoCommands;

// Past the end of the seeds' time lines; a longer one is cut off here.
constexpr int kFrames = 40;

std::string Text(const BYTE* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The time line to its end, a jump that catches up the placing commands, and
// a new start; the camera the players share starts from its default each time.
void Play(CEsoPlayer& player)
{
    ResetEsoCameraDefault();
    player.LoadTextures(false, false, nullptr);
    for (int frame = 0; frame < kFrames && !player.Update(); ++frame) {
    }
    player.JumpToMarker(2);
    player.Update();
    player.Rewind();
    player.Update();
}

// Loose, and from an archive, where the words of the entry rewrite the names in the file.
void RunEffectFile(const BYTE* data, size_t size)
{
    const DataFolder folder;
    const std::vector<BYTE> bytes(data, data + size);
    folder.WriteBytes("loose.eso", bytes);
    BuildZpak({{"packed.eso", bytes}}).main.Write(folder.Host("fx.zpak"));
    EsoFileData effect;
    OpenEsoFile(folder.Game("loose.eso").c_str(), &effect, "main", nullptr);
    std::strcpy(effect.searchWords, "pic 甲 se");
    std::strcpy(effect.replacementWords, "picture 乙 sound");
    OpenEsoFile(folder.Game("packed.eso").c_str(), &effect, "main", "fx.zpak");
}

// The reader alone over a slice of a handle that neither starts nor ends with
// the file, as an archive's content is read: the bytes around it must stay unread.
void RunEffectReader(const BYTE* data, size_t size)
{
    static const char kAround[] = "ESO\0ESO\0";
    std::vector<BYTE> bytes(kAround, kAround + sizeof kAround);
    bytes.insert(bytes.end(), data, data + size);
    bytes.insert(bytes.end(), kAround, kAround + sizeof kAround);
    const CFuzzFile file(bytes.data(), bytes.size(), "slice.eso");
    EsoFileData effect;
    std::strcpy(effect.searchWords, "pic se");
    std::strcpy(effect.replacementWords, "picture sound");
    for (LPCSTR composition : {"main", "sub"}) {
        if (SetFilePointer(file.Handle(), sizeof kAround, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            return;
        EsoFileReader reader(file.Handle(), size);
        if (ReadEsoFile(reader, &effect, composition) == ESO_READERR_NONE)
            CountEsoMarkerCommands(&effect);
    }
}

void RunEffectPlay(const BYTE* data, size_t size)
{
    const DataFolder folder;
    folder.WriteFile("Info10/fx.eso", Text(data, size));
    EsoFileData effect;
    if (OpenEsoFile(folder.Game("Info10/fx.eso").c_str(), &effect, "main", nullptr) != ESO_READERR_NONE)
        return;
    CEsoPlayer player;
    player.Startup();
    if (player.Open("fx.eso", "main") == 0)
        Play(player);
}

EsoSetupSource Setup(INT kind, INT flags, INT width, INT height)
{
    EsoSetupSource setup;
    setup.kind = kind;
    setup.flags = flags;
    setup.width = width;
    setup.height = height;
    return setup;
}

// Every type the player runs, on objects of each kind of set-up, and a composition one of them plays.
EsoSourceFile EveryCommandFile()
{
    EsoSetupSource reference = Setup(ESO_KIND_COMPOSITION, 0x10, 64, 64);
    reference.compositionName = "sub";
    reference.referenceStart = 0.1f;
    reference.referenceEnd = 0.5f;
    reference.referenceOffset = 0.2f;
    const std::vector<EsoSourceCommand> main = {
        ObjectSetup(0, 0, 1, Setup(0, 0x01 | 0x04 | 0x40, 32, 16)),
        Name(2, 0, 0, 1, "pic"),
        VectorKeys(3, 0, 0, 0.5f, {0, 0, 0}, {100, 50, 10}),
        CurveKeys(4, 0, 0.5f, 1, {0, 0, 0}, {10, 20, 30}, {5, 5, 5}, {-5, 0, 5}),
        VectorKeys(5, 0, 0, 1, {100, 100, 100}, {50, 200, 100}),
        ScalarKeys(6, 0, 0, 1, 0, 90),
        ScalarKeys(7, 0, 0, 1, 100, 0),
        ScalarKeys(8, 0, 0, 1, 0, 45),
        ScalarKeys(9, 0, 0, 1, 0, -45),
        VectorKeys(10, 0, 0, 1, {0, 0, 0}, {10, 20, 30}),
        VectorKeys(11, -1, 0, 1, {0, 0, 0}, {400, 300, 0}),
        CurveKeys(14, -1, 0, 1, {0, 0, -100}, {0, 0, -200}, {1, 1, 1}, {2, 2, 2}),
        ScalarKeys(15, -1, 0, 1, 0, 10),
        ScalarKeys(16, -1, 0, 1, 0, 10),
        ScalarKeys(17, -1, 0, 1, 0, 10),
        VectorKeys(18, -1, 0, 1, {0, 0, 0}, {1, 2, 3}),
        ScalarKeys(19, -1, 0, 1, 1, 2),
        Name(25, 3, 0, 0, "se"),
        Sound(22, 3, 0.1f, 0.1f, 1, 0),
        Sound(23, 3, 0.2f, 0.2f, 1, 0),
        Block(24, 0, 0, 1),
        Visibility(0, 0, 1, true),
        VectorKeys(58, 0, 0, 1, {0, 0, 0}, {8, 8, 0}),
        CurveKeys(59, 0, 0, 1, {0, 0, 0}, {8, 8, 0}, {1, 0, 0}, {0, 1, 0}),
        Marker(0, 0.2f),
        CameraShake(0, 0.5f, 2, 3, 4),
        ObjectSetup(1, 0, 1, Setup(ESO_KIND_COLOUR_RECTANGLE, 0x80, 64, 32)),
        ObjectSetup(2, 0, 1, reference),
        Visibility(2, 0, 1, true),
        Raw(62, 0, 0, 1),
    };
    const std::vector<EsoSourceCommand> sub = {ObjectSetup(0, 0, 0, Setup(0, 0, 16, 16)), Name(2, 0, 0, 0.3f, "pic　甲"),
                                               Visibility(0, 0, 0.3f, true), Visibility(0, 0.1f, 0.3f, false)};
    return {.compositions = {{.name = "main", .length = 1, .groups = {main}},
                             {.name = "sub", .length = 0.5f, .groups = {sub}}}};
}

// Groups of one and of several commands, the last commands past the stored count.
EsoSourceFile GroupedFile()
{
    return {.compositions = {{.name = "main",
                              .length = 0.5f,
                              .width = 640,
                              .height = 480,
                              .groups = {{ObjectSetup(0, 0, 0, Setup(0, 0, 8, 8))},
                                         {Visibility(0, 0, 0.5f, true), VectorKeys(3, 0, 0, 0.5f, {0, 0, 0}, {1, 1, 1})},
                                         {Raw(0, 0, 0, 0), ScalarKeys(7, 0, 0, 0.5f, 0, 100)}},
                              .commandCount = 4}}};
}

std::vector<std::vector<BYTE>> EffectFileSeeds()
{
    return {BuildEso(EveryCommandFile()), BuildEso(GroupedFile())};
}

// The effects the control files name, in the archive, so that the control file's words rewrite their names.
const ZpakImage& ControlledEffects()
{
    static const ZpakImage archive = [] {
        EsoSourceFile named = GroupedFile();
        EsoSourceComposition& composition = named.compositions.front();
        composition.groups.push_back({Name(2, 0, 0, 0.5f, "pic_A 甲"), Name(25, 1, 0, 0, "se_B")});
        composition.commandCount = -1;
        return BuildZpak({{"a.eso", BuildEso(EveryCommandFile())}, {"b.eso", BuildEso(named)}}).main;
    }();
    return archive;
}

template <bool Resealed>
void RunControlFile(const BYTE* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    if (Resealed) {
        CdDataImage image = CdDataLayoutOf(std::move(bytes), true);
        image.Reseal();
        bytes = std::move(image.bytes);
    }
    const DataFolder folder;
    ControlledEffects().Write(folder.Host("Info010.zpak"));
    folder.WriteFile("Info020/fx.cd", std::string(bytes.begin(), bytes.end()));
    // Loading leaves the pools alone: they are made once it has succeeded.
    CEsoPlayer player;
    if (LoadEsoCtrlFile("fx.cd", &player) != 0)
        return;
    player.Startup();
    Play(player);
}

// The input as a control file and the two effect files it names, each but the
// last behind its u32 length (cut to what is left).
struct ControlledInput {
    std::vector<BYTE> control;
    std::vector<BYTE> looseEffect;
    std::vector<BYTE> packedEffect;
};

ControlledInput SplitControlledInput(const BYTE* data, size_t size)
{
    const auto take = [&data, &size](bool counted) {
        size_t length = size;
        if (counted) {
            length = size < 4 ? 0 : std::min<size_t>(LoadLe32(data), size - 4);
            const size_t skipped = std::min<size_t>(size, 4);
            data += skipped;
            size -= skipped;
        }
        std::vector<BYTE> part(data, data + length);
        data += length;
        size -= length;
        return part;
    };
    ControlledInput input;
    input.control = take(true);
    input.looseEffect = take(true);
    input.packedEffect = take(false);
    return input;
}

std::vector<BYTE> JoinControlledInput(const ControlledInput& input)
{
    std::vector<BYTE> bytes;
    for (const std::vector<BYTE>* part : {&input.control, &input.looseEffect}) {
        BYTE length[4];
        StoreLe32(length, static_cast<DWORD>(part->size()));
        bytes.insert(bytes.end(), length, length + 4);
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    bytes.insert(bytes.end(), input.packedEffect.begin(), input.packedEffect.end());
    return bytes;
}

// The control file inside its archive, as installed, "a.eso" loose in the
// effect folder and "b.eso" in the effects' archive.
void RunControlledEffects(const BYTE* data, size_t size)
{
    const ControlledInput input = SplitControlledInput(data, size);
    const DataFolder folder;
    BuildZpak({{"fx.cd", input.control}}).main.Write(folder.Host("Info020.zpak"));
    BuildZpak({{"b.eso", input.packedEffect}}).main.Write(folder.Host("Info010.zpak"));
    folder.WriteFile("Info010/a.eso", std::string(input.looseEffect.begin(), input.looseEffect.end()));
    CEsoPlayer player;
    if (LoadEsoCtrlFile("Info020\\fx.cd", &player) != 0)
        return;
    player.Startup();
    Play(player);
}

EsoCtrlSourceRecord Items(WORD type, DWORD count, const std::vector<DWORD>& words)
{
    EsoCtrlPayload payload;
    payload.Word(count);
    for (const DWORD word : words)
        payload.Word(word);
    return EsoCtrlRecord(type, payload);
}

std::vector<std::vector<BYTE>> ControlFileSeeds()
{
    EsoCtrlPayload effects;
    AppendEsoCtrlEffect(effects.Word(2), "a.eso", "main", 0, 10, 20, 30, 1);
    AppendEsoCtrlEffect(effects, "b.eso", "main", 3, 0, 0, 0, 0, "A B 甲", "C D 乙");
    EsoCtrlPayload later;
    AppendEsoCtrlEffect(later.Word(1), "b.eso", "main", 8, 0, 0, 0, 0, "_A", "_Z");
    EsoCtrlPayload sounds;
    sounds.Word(1).Word(0).Text("se").Word(2);
    EsoCtrlPayload texts;
    texts.Word(1).Text("x").Text("y").Text("z");
    const CdDataImage everyRecord =
        BuildEsoCtrl({EsoCtrlHeader(2, 1), EsoCtrlHeader(3, 2), EsoCtrlRecord(4, effects), EsoCtrlRecord(5, sounds),
                      Items(6, 1, {0, 1}), Items(7, 1, {2}), Items(8, 2, {0, 1, 100, 50, 300, 255, 4, 2, 0, 0, 0, 0, 0, 0}),
                      Items(9, 1, {1, 3, 5, 2, 4}), Items(10, 1, {0}), Items(11, 1, {1}), Items(12, 1, {1, 6}),
                      Items(13, 1, {7}), Items(14, 2, {5, 9}), EsoCtrlRecord(4, later), EsoCtrlRecord(15, texts)});
    return {everyRecord.bytes, BuildEsoCtrl({EsoCtrlRecord(4, later)}).bytes};
}

// The control file seeds over the effect file seeds.
std::vector<std::vector<BYTE>> ControlledEffectSeeds()
{
    std::vector<std::vector<BYTE>> seeds;
    const std::vector<std::vector<BYTE>> effects = EffectFileSeeds();
    for (const std::vector<BYTE>& control : ControlFileSeeds())
        for (size_t e = 0; e < effects.size(); ++e)
            seeds.push_back(JoinControlledInput({control, effects[e], effects[effects.size() - 1 - e]}));
    return seeds;
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(EffectFile, RunEffectFile, EffectFileSeeds);
HOSHIZUE_FUZZ_TARGET(EffectReader, RunEffectReader, EffectFileSeeds);
HOSHIZUE_FUZZ_TARGET(EffectPlay, RunEffectPlay, EffectFileSeeds);
HOSHIZUE_FUZZ_TARGET(EffectControl, RunControlFile<false>, ControlFileSeeds);
HOSHIZUE_FUZZ_TARGET(EffectControlResealed, RunControlFile<true>, ControlFileSeeds);
HOSHIZUE_FUZZ_TARGET(EffectControlFiles, RunControlledEffects, ControlledEffectSeeds);
