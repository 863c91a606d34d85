#include "sample/SampleBattle.h"

#include <cstring>

#include "Game/battlepart/BattleCockpitPictures.h"
#include "Game/battlepart/BattleCockpitWork.h"
#include "Game/battlepart/BattleEffectFile.h"
#include "Game/battlepart/BattleMessage.h"
#include "fixtures/BattleCockpitWriter.h"
#include "fixtures/BattlePictureEffect.h"
#include "fixtures/BattleWordWriter.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/EsoCtrlWriter.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "fixtures/WallScene.h"
#include "sample/SampleSkills.h"

namespace {

constexpr DWORD kInk = 0xFFF0F4FF;
constexpr char kMeadow[] = "草原.wed";
constexpr char kDefaultCode[] = "001";
constexpr int kNameWidth = 95;
constexpr int kNameHeight = 24;
constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 75;
constexpr DWORD kMessageBand = 0xFF1C2A44;
constexpr DWORD kMessageRim = 0xFFA8B8D8;
constexpr DWORD kPopupColour = 0xFFE02828;
// Word groups: the greeting, five reactions, the fall, then one per skill word group.
constexpr size_t kReactionGroups = 5;
constexpr DWORD kEffectType = 4;
// The set-up flag of an effect object that anchors the action.
constexpr INT kAnchorSetup = 0x04;

struct Fighter {
    const char* code;
    const char* name;
    DWORD colour;
    int godBeast;  // whose skills it uses
};

// Players first, standing on the left; the enemy party on the right.
const Fighter kFighters[] = {
    {"mira", "MIRA", 0xFF6088D0, 1},  {"sora", "SORA", 0xFFD07858, 2},  {"rin", "RIN", 0xFF60B070, 1},
    {"shade", "SHADE", 0xFF8050A0, 2}, {"brute", "BRUTE", 0xFFA08040, 2}, {"wisp", "WISP", 0xFF50A0A0, 2},
};
constexpr size_t kPlayers = 3;

// The three pictures of a fighter: standing, striking and struck.
enum class Pose { Standing, Striking, Struck };
constexpr Pose kPoses[] = {Pose::Standing, Pose::Striking, Pose::Struck};

constexpr int kFigureWidth = 64;
constexpr int kFigureHeight = 128;

std::string PictureName(const Fighter& fighter, const Pose pose)
{
    static const char* const suffixes[] = {"", "_hit", "_hurt"};
    return std::string(fighter.code) + suffixes[static_cast<int>(pose)];
}

// How an effect places its picture: at the role slot's place by its position composition (a motion the
// battle plays from the scene's origin), or where the battle puts it (a reaction at its target's anchor, a
// strike from the field's middle).
enum class Placing { ByRole, Given };

// The fall, struck at its place, has an effect of its own; every other effect is named by its picture.
std::string EffectName(const Fighter& fighter, const Pose pose, const Placing placing)
{
    if (pose == Pose::Struck && placing == Placing::ByRole)
        return std::string(fighter.code) + "_down.eso";
    return PictureName(fighter, pose) + ".eso";
}

bool IsPlayer(const Fighter& fighter)
{
    return static_cast<size_t>(&fighter - kFighters) < kPlayers;
}

// A head over a body in the fighter's colour, its name in capitals below, on a clear ground.
CSampleCanvas FigurePicture(const Fighter& fighter, const Pose pose)
{
    CSampleCanvas canvas(PictureName(fighter, pose), kFigureWidth, kFigureHeight);
    canvas.Fill({0, 0, kFigureWidth, kFigureHeight}, 0);
    const DWORD body = pose == Pose::Struck ? 0xFFF0E060 : fighter.colour;
    canvas.Ellipse({20, 8, 24, 24}, 0xFFF0D0B0).Fill({16, 34, 32, 60}, body).Fill({18, 94, 10, 18}, body);
    canvas.Fill({36, 94, 10, 18}, body).Frame({16, 34, 32, 60}, 1, 0xFF182030);
    if (pose == Pose::Striking) {
        // The spark on the side it faces: players face right, the enemy left.
        canvas.Ellipse({IsPlayer(fighter) ? 46 : 0, 44, 18, 18}, 0xFFFFFFF0);
    }
    canvas.CentredText({0, kFigureHeight - 12, kFigureWidth, 10}, fighter.name, kInk);
    return canvas;
}

// Where each role slot stands, in the order of the position compositions: the middle, the back and the
// front row, the players left of the field's middle and the enemy right of it.
std::vector<EsoVec3> RolePlaces(const Fighter& fighter)
{
    const float side = IsPlayer(fighter) ? -1.0f : 1.0f;
    return {{side * 200, 0, 0}, {side * 300, 0, 0}, {side * 100, 0, 0}};
}

std::vector<BYTE> FigureEffect(const Fighter& fighter, const Pose pose, const Placing placing)
{
    // One hit step in every effect: a skill's strike and the damage it deals both wait on it. The striking
    // figure anchors the action, whose hit steps are counted in pairs of its markers.
    if (pose == Pose::Striking)
        return BattlePictureEffect(PictureName(fighter, pose), 1, kAnchorSetup, {0.5f, 0.6f});
    return BattlePictureEffect(PictureName(fighter, pose), 1, 0, {0.5f},
                               placing == Placing::ByRole ? RolePlaces(fighter) : std::vector<EsoVec3>{});
}

// Every effect a fighter's motions name.
struct Effect {
    Pose pose;
    Placing placing;
};
constexpr Effect kStanding{Pose::Standing, Placing::ByRole};
constexpr Effect kFall{Pose::Struck, Placing::ByRole};
constexpr Effect kStruck{Pose::Struck, Placing::Given};
constexpr Effect kStriking{Pose::Striking, Placing::Given};
constexpr Effect kEffects[] = {kStanding, kFall, kStruck, kStriking};

// One effect item in the composition of the role the character stands in, at the player's origin.
std::vector<BYTE> Control(const std::string& effect)
{
    EsoCtrlPayload items;
    items.Word(1);
    AppendEsoCtrlEffect(items, effect, BATTLE_POSITION_COMPOSITIONS[0], 0, 0, 0, 0, 0);
    return BuildEsoCtrl({EsoCtrlRecord(kEffectType, items)}).bytes;
}

struct Motion {
    std::string name;
    Effect effect;
};

std::vector<Motion> Motions(const Fighter& fighter)
{
    // A set-up motion for every fighter: god beast 1's dawn break is a set-up skill.
    std::vector<Motion> motions = {{BATTLE_MOTION_WAIT, kStanding},
                                   {BATTLE_MOTION_DAMAGE, kStruck},
                                   {BATTLE_MOTION_DEATH, kFall},
                                   {"セットアップ", kStanding}};
    for (const std::string& animation : SampleSkillAnimations(fighter.godBeast))
        motions.push_back({animation, kStriking});
    return motions;
}

std::vector<BYTE> Words(const Fighter& fighter)
{
    const size_t skillGroups = SampleSkillAnimations(fighter.godBeast).size();
    BattleWordWriter writer(1 + kReactionGroups + 1 + skillGroups);
    const int face = static_cast<int>(&fighter - kFighters) + 1;
    const auto say = [&](const size_t group, const std::string& line) {
        writer.Group(group, {writer.Index(writer.Message({{0, {line}, face}}))});
    };
    say(BATTLE_WORDS_GREETING, std::string(fighter.name) + " IS READY");
    for (size_t group = 1; group <= kReactionGroups; ++group)
        say(group, group <= 3 ? "UGH" : "HOLD ON");
    say(BATTLE_WORDS_DEATH, "I FALL");
    for (size_t n = 1; n <= skillGroups; ++n)
        say(BATTLE_WORDS_SKILL_BASE + n, "TAKE THIS");
    return writer.Build().bytes;
}

CSampleCanvas FacePicture(const Fighter& fighter)
{
    CSampleCanvas canvas(std::string("face ") + fighter.code, kFaceWidth, kFaceHeight);
    canvas.Fill({0, 0, kFaceWidth, kFaceHeight}, fighter.colour).Ellipse({35, 6, 50, 56}, 0xFFF0D0B0);
    canvas.CentredText({0, 64, kFaceWidth, 10}, fighter.name, kInk);
    return canvas;
}

GafPicture Picture(const CSampleCanvas& canvas)
{
    return GafPlanesPicture(canvas.Png(), GAF_PLANE_PNG, canvas.Opaque() ? std::vector<BYTE>{} : canvas.AlphaPng());
}

CSampleCanvas NameCanvas(const Fighter& fighter)
{
    CSampleCanvas canvas(std::string("bn") + fighter.code, kNameWidth, kNameHeight);
    canvas.Fill({0, 0, kNameWidth, kNameHeight}, 0xFF182840).Frame({0, 0, kNameWidth, kNameHeight}, 1, fighter.colour);
    canvas.CentredText({0, 0, kNameWidth, kNameHeight}, fighter.name, kInk);
    return canvas;
}

// The cockpit finds a name picture by its tag, "bn<code>.png".
GafPicture NamePicture(const Fighter& fighter)
{
    GafPicture picture = Picture(NameCanvas(fighter));
    picture.chunks.insert(picture.chunks.begin(), GafTextChunk("FTAG", std::string("bn") + fighter.code + ".png"));
    return picture;
}

// A sky over a ground, no fog.
std::vector<BYTE> MeadowScene()
{
    ChunkData projection(176, 0);
    const float camera[] = {30, 5, 9000};
    std::memcpy(projection.data(), camera, sizeof camera);
    return WallSceneBytes({ChunkBytes("INFO", ChunkBytes("PROJ", projection))}, true);
}

}  // namespace

CSampleCanvas SampleMeadowPicture()
{
    CSampleCanvas canvas("meadow", 256, 256);
    canvas.Fill({0, 0, 256, 128}, 0xFF78A8E0).Fill({0, 128, 256, 128}, 0xFF4C8C3C);
    return canvas;
}

CSampleCanvas SampleBattleNamePicture(const size_t fighter)
{
    return NameCanvas(kFighters[fighter]);
}

CSampleCanvas SampleBattleFacePicture(const size_t fighter)
{
    return FacePicture(kFighters[fighter]);
}

CSampleCanvas SampleBattleStrikingPicture(const size_t fighter)
{
    return FigurePicture(kFighters[fighter], Pose::Striking);
}

const std::vector<std::string>& SampleBattleCodes()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> all;
        for (const Fighter& fighter : kFighters)
            all.emplace_back(fighter.code);
        return all;
    }();
    return codes;
}

ZpakArchive SampleBattleScenes()
{
    return BuildZpak({{kMeadow, MeadowScene()},
                      {ScenePictureSetName(kMeadow), ScenePictureSet(kMeadow, {Picture(SampleMeadowPicture())}).bytes}});
}

ZpakArchive SampleBattleEffects()
{
    std::vector<ZpakContent> effects;
    for (const Fighter& fighter : kFighters)
        for (const Effect& effect : kEffects)
            effects.push_back({EffectName(fighter, effect.pose, effect.placing),
                               FigureEffect(fighter, effect.pose, effect.placing)});
    return BuildZpak(effects);
}

ZpakArchive SampleBattleEffectPictures()
{
    std::vector<ZpakContent> pictures;
    for (const Fighter& fighter : kFighters)
        for (const Pose pose : kPoses)
            pictures.push_back({PictureName(fighter, pose) + ".png", FigurePicture(fighter, pose).Png()});
    return BuildZpak(pictures);
}

ZpakArchive SampleBattleControls()
{
    std::vector<ZpakContent> controls;
    for (const Fighter& fighter : kFighters)
        for (const Motion& motion : Motions(fighter))
            controls.push_back({std::string(fighter.code) + "_" + motion.name + ".CD",
                                Control(EffectName(fighter, motion.effect.pose, motion.effect.placing))});
    controls.push_back({BATTLE_DEFAULT_EFFECT, Control(EffectName(kFighters[0], Pose::Striking, Placing::Given))});
    return BuildZpak(controls);
}

ZpakArchive SampleBattleWords()
{
    std::vector<ZpakContent> files;
    for (const Fighter& fighter : kFighters)
        files.push_back({std::string("bw") + fighter.code + ".cd", Words(fighter)});
    return BuildZpak(files);
}

CSampleCanvas SampleCockpitPicture()
{
    CSampleCanvas canvas("BattleCockpit", COCKPIT_TEXTURE_EDGE, COCKPIT_TEXTURE_EDGE);
    canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, 0);
    const std::vector<RECT> rects = BattleCockpitFixtureRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        const SampleRect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
        canvas.Fill(rect, 0xFF000000 | BattleCockpitFixtureColour(i));
        if (rect.width > 4 && rect.height > 4)
            canvas.Frame(rect, 1, 0xFF182030);
    }
    // The base panel's caption, where no row or number covers it.
    canvas.Text(12, 160, "PARTY", kInk).Text(748, 160, "ENEMY", kInk);
    for (const CockpitDigits* digits : {&kCockpitPopupDigits, &kCockpitPopupNegativeDigits})
        for (const GsNumberGlyph& glyph : *digits)
            if (glyph.width > 0 && glyph.height > 0)
                canvas.Fill({glyph.left, glyph.top, glyph.width, glyph.height}, kPopupColour);
    // The message window's frame: a dark band with a light rim and a well where the speaker's face goes.
    const RECT frame = kCockpitMessageFrame.Rect();
    const SampleRect band{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
    canvas.Fill(band, kMessageBand).Frame(band, 2, kMessageRim);
    canvas.Frame({frame.left + 9, frame.top + 6, kFaceWidth + 4, kFaceHeight + 4}, 2, kMessageRim);
    return canvas;
}

DWORD SampleBattlePopupColour()
{
    return kPopupColour;
}

std::vector<ZpakContent> SampleBattleScreenContents()
{
    GafContainer cockpit;
    cockpit.pictures = {Picture(SampleCockpitPicture())};
    GafContainer names;
    GafContainer faces;
    for (const Fighter& fighter : kFighters) {
        names.pictures.push_back(NamePicture(fighter));
        faces.pictures.push_back(Picture(FacePicture(fighter)));
    }
    // A character without a code of its own is named by the default code.
    names.pictures.push_back(NamePicture({kDefaultCode, kDefaultCode, 0xFF808080, 1}));
    return {{COCKPIT_PICTURES, WriteGafContainer(cockpit, COCKPIT_PICTURES).bytes},
            {COCKPIT_NAME_PICTURES, WriteGafContainer(names, COCKPIT_NAME_PICTURES).bytes},
            {"BattleFace.4ag", WriteGafContainer(faces, "BattleFace.4ag").bytes}};
}

ZpakArchive SampleRoleChangeRoutines()
{
    // Routine 1, from the second turn: the strongest member attacks, the weakest guards, the third supports.
    constexpr WORD kTurnFrom = 8;
    constexpr WORD kMostHP = 2;
    constexpr WORD kLeastHP = 3;
    constexpr WORD kKeepOwn = 1;
    RoleChangeAIRow row;
    row.routine = 1;
    row.practice = kTurnFrom;
    row.practiceParam = 2;
    row.requirements[0] = {0, kMostHP, 0};
    row.requirements[1] = {1, kLeastHP, 0};
    row.requirements[2] = {2, kKeepOwn, 0};
    return RoleChangeAIArchive({row});
}
