/*
 * Builds the whole data folder of the sample in memory and then puts it on disk. A list of recipes
 * pairs each file's path with a function that makes its bytes, from text sources, drawn pictures
 * and computed sounds. Running the list gives the files in list order, and a failing recipe is
 * reported under its file's path. The disk is touched by the last step alone, which writes into a
 * sibling folder and renames it into place once every file is written. Texts from the source
 * folder pass through one conversion to code page 932 before a recipe parses, compiles or stores
 * them.
 */
#include "sample/SampleInstallation.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "Common/GameConstString.h"
#include "Game/missionresult/MissionResult.h"
#include "Game/missionresult/MissionResultRank.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Lib/app/MD5.h"
#include "Platform/Text/Text.h"
#include "fixtures/AniCursorWriter.h"
#include "fixtures/ArtifactSceneWriter.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/Cd3Source.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/EudcFontFiles.h"
#include "fixtures/GameDataWriter.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/LogPicture.h"
#include "fixtures/MissionResultWriter.h"
#include "fixtures/PlaceMarkerScene.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/VariableDefinitionWriter.h"
#include "fixtures/ZpakWriter.h"
#include "sample/SampleBattle.h"
#include "sample/SampleBuildings.h"
#include "sample/SampleCharacters.h"
#include "sample/SampleMap.h"
#include "sample/SampleMapWindows.h"
#include "sample/SampleMissionResult.h"
#include "sample/SamplePictures.h"
#include "sample/SampleSkills.h"
#include "sample/SampleSounds.h"
#include "sample/SampleStrategy.h"
#include "sample/SampleTitle.h"
#include "sample/SampleWaitLogo.h"

namespace {

namespace fs = std::filesystem;

// Cursors are numbered from 1 to this count, and CursorPicture has to draw each of those numbers.
constexpr int kCursorCount = 3;

// Copies the characters as they are, with no terminating zero and no conversion: a text from the
// sources has to be in code page 932 already.
std::vector<BYTE> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A text source of the sample folder, UTF-8 as stored.
std::string ReadSource(const fs::path& sources, const std::string& name)
{
    // Binary mode keeps line ends as stored, so a '\r' before the '\n' reaches the parsers and,
    // for the .def files, the output.
    std::ifstream file(sources / name, std::ios::binary);
    if (!file)
        throw std::runtime_error("the source file \"" + (sources / name).string() + "\" is missing");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The game reads its texts as code page 932.
std::string Cp932(const std::string& utf8, const std::string& name)
{
    // MultiByteToWideChar treats a length of 0 as an error, so without this return an empty source
    // would be reported as text the code page cannot hold.
    if (utf8.empty())
        return utf8;
    const int length = static_cast<int>(utf8.size());
    // One UTF-16 unit per UTF-8 byte is the upper limit, and code page 932 takes at most two bytes
    // per unit, so neither buffer can be too small. A hiragana letter has 3 bytes in UTF-8: it
    // gets room for 3 units, uses 1, and then fills 2 bytes of output.
    std::vector<WCHAR> wide(utf8.size());
    const int wideCount = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), length);
    std::string text(static_cast<size_t>(wideCount) * 2, '\0');
    // Set by WideCharToMultiByte when it had to put its default character in place of one the code
    // page lacks. The call itself still succeeds then, so the count alone would not show the loss.
    BOOL lossy = FALSE;
    const int count = wideCount > 0 ? WideCharToMultiByte(932, 0, wide.data(), wideCount, text.data(),
                                                          static_cast<int>(text.size()), nullptr, &lossy)
                                    : 0;
    if (count <= 0 || lossy)
        throw std::runtime_error("\"" + name + "\" holds text that code page 932 cannot hold");
    // Cuts off the unused tail: ASCII text needs one byte per unit and would otherwise end in as
    // many zero bytes as it has letters.
    text.resize(static_cast<size_t>(count));
    return text;
}

// The definition files for cursors and fonts quote these digests. They must be taken over exactly
// the bytes that are written as the file.
std::string HexDigest(const std::vector<BYTE>& bytes)
{
    CMD5 md5;
    md5.Init();
    md5.Update(bytes.data(), static_cast<DWORD>(bytes.size()));
    return md5.GetHexDigest();
}

// The format must take exactly one int. A name longer than 31 characters would be cut to fit the
// buffer; "cur%02d.ani" with 1 gives "cur01.ani".
std::string Numbered(const char* format, const int n)
{
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// "{md5 NAME}" in the text becomes the digest of the named file's bytes.
std::string FillDigests(std::string text, const std::vector<EudcFontFile>& fonts)
{
    // A font that the text never mentions is passed over. The search restarts at the beginning
    // after each replacement, which ends because a hex digest cannot contain the mark it replaces.
    for (const EudcFontFile& font : fonts) {
        const std::string mark = "{md5 " + font.fileName + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), HexDigest(font.bytes));
    }
    // Every known font has been filled in by now, so a mark that is left names a font that is not
    // in the list. The message quotes the whole mark, from its opening to its closing brace.
    if (const size_t at = text.find("{md5 "); at != std::string::npos)
        throw std::runtime_error("no font file for " + text.substr(at, text.find('}', at) + 1 - at));
    return text;
}

// "id name" a line, '#' starting a comment.
std::vector<VariableDefinitionEntry> ReadVariables(const std::string& text)
{
    std::vector<VariableDefinitionEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Without a '#', find gives npos and substr keeps the whole line. "12 foo # note" is cut
        // to "12 foo " and gives the id 12 with the name foo.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        VariableDefinitionEntry entry{};
        // Blank lines and lines holding just a comment end here. A '\r' left by the binary read
        // counts as white space, so it neither makes an empty line look filled nor sticks to a
        // name.
        if (!(fields >> entry.id))
            continue;
        if (!(fields >> entry.name))
            throw std::runtime_error("variables.txt: a variable without a name: " + line);
        entries.push_back(entry);
    }
    return entries;
}

// `origin`, when given, is every picture's anchor (a bust-up is placed by it).
std::vector<BYTE> Gaf(const std::vector<CSampleCanvas>& pictures, const char* contentName,
                      const POINT* origin = nullptr)
{
    GafContainer container;
    for (const CSampleCanvas& picture : pictures) {
        // An opaque picture gets an empty alpha plane instead of a PNG that would say nothing but
        // "solid".
        GafPicture gaf =
            GafPlanesPicture(picture.Png(), GAF_PLANE_PNG, picture.Opaque() ? std::vector<BYTE>{} : picture.AlphaPng());
        // The first chunk is swapped for one with the same PNG that also carries the anchor; the
        // chunks after it, such as the alpha plane, stay as they were made.
        if (origin)
            gaf.chunks.front() = GafPlaneChunk("PICT", picture.Png(), GafPlaneWord(GAF_PLANE_PNG), origin);
        container.pictures.push_back(gaf);
    }
    return WriteGafContainer(container, contentName).bytes;
}

// Runs twice for each cursor, once for the digest in "cur.def" and once for the file. Both runs
// must give the same bytes, so the drawing may depend on nothing but n.
std::vector<BYTE> Cursor(const int n)
{
    const CSampleCanvas picture = CursorPicture(n);
    AniCursorImage image{picture.Width(), picture.Height(), 0, 0, 32, {}};
    // Pixels go in row by row from y = 0, each row from x = 0; swapping the loops would transpose
    // the picture.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            image.pixels.push_back(picture.Pixel(x, y));
    return EncodeAniCursor({image});
}

// A sound's place in the list is its place in the pack, and sounds are asked for by number, so new
// ones belong at the end. The one loop start is given to all entries.
std::vector<BYTE> SoundPack(const std::vector<std::vector<float>>& sounds, const DWORD loopStart = 0)
{
    std::vector<SoundPackEntry> entries;
    for (const std::vector<float>& samples : sounds)
        entries.push_back({EncodeSamples(kSampleRate, kSampleChannels, samples), loopStart});
    return BuildSoundPack(entries);
}

// "gd.arc": the screens around the adventure each bring their contents.
std::vector<ZpakContent> ScreenContents()
{
    // The map windows' large sets first: the screens before the map stay in the archive's second half.
    std::vector<ZpakContent> contents = {
        {"training.4ag", Gaf(TrainingWindowPictures(), "training.4ag")},
        {"PartyInfo.4ag", Gaf(PartyInfoWindowPictures(), "PartyInfo.4ag")},
        {"PartyInfoFace.4ag", Gaf(PartyInfoFacePictures(), "PartyInfoFace.4ag")},
        {"CharaName18.4ag", Gaf(CharaNamePictures(), "CharaName18.4ag")},
        {"Construction.4ag", Gaf(ConstructionWindowPictures(), "Construction.4ag")},
        {"BuildingPreview.4ag", Gaf(BuildingPreviewPictures(), "BuildingPreview.4ag")},
        {"BuildingNameB.4ag", Gaf(BuildingNamePictures(), "BuildingNameB.4ag")},
        {"BuildingExpl.4ag", Gaf(BuildingExplanationPictures(), "BuildingExpl.4ag")}};
    // The three groups are moved in after the map windows' sets, each keeping its own inner order.
    // The local vectors are left with emptied contents and are not read again.
    std::vector<ZpakContent> early = WaitScreenAndLogoContents();
    contents.insert(contents.end(), std::make_move_iterator(early.begin()), std::make_move_iterator(early.end()));
    std::vector<ZpakContent> title = TitleArchiveContents();
    contents.insert(contents.end(), std::make_move_iterator(title.begin()), std::make_move_iterator(title.end()));
    std::vector<ZpakContent> battle = SampleBattleScreenContents();
    contents.insert(contents.end(), std::make_move_iterator(battle.begin()), std::make_move_iterator(battle.end()));
    contents.push_back({SLG_PLACE_NAME_PICTURES, StrategyPlaceNamePictures()});
    contents.push_back({SLG_OCCUPATION_NAME_PICTURES, StrategyOccupationNamePictures()});
    return contents;
}

// The path is relative to the data folder, with '/' between folders. The function runs only after
// Recipes has returned, so it must hold copies of what it uses; a reference to a local there would
// dangle.
struct Recipe {
    std::string path;
    std::function<std::vector<BYTE>()> make;
};

std::vector<Recipe> Recipes(const fs::path& sources)
{
    // Captures the folder by value, and the recipes copy this function in turn. Nothing is read
    // yet: a missing source shows up when its recipe runs, where the file being made can be named.
    const auto source = [sources](const std::string& name) { return Cp932(ReadSource(sources, name), name); };
    std::vector<Recipe> recipes;
    recipes.push_back({GetGameConstString(GCS_SCENARIO_ARCHIVE), [source] {
                           const std::vector<VariableDefinitionEntry> variables = ReadVariables(source("variables.txt"));
                           return BuildZpak({{GetGameConstString(GCS_VARIABLE_DEFINITIONS),
                                              EncodeVariableDefinitions(variables)},
                                             {"main.cd3", CompileCd3Source(source("main.txt")).Build().bytes}})
                               .main.bytes;
                       }});
    // Collects one line per cursor, such as file "cur01.ani" followed by its digest in quotes.
    std::string cursorList;
    for (int n = 1; n <= kCursorCount; ++n) {
        const std::string name = Numbered("cur%02d.ani", n);
        cursorList += "file \"" + name + "\" \"" + HexDigest(Cursor(n)) + "\";\n";
        recipes.push_back({"cur/" + name, [n] { return Cursor(n); }});
    }
    // Comes after the loop because the capture copies the list as it stands at this point; any
    // earlier it would lack cursors.
    recipes.push_back({"cur/cur.def", [cursorList] { return Bytes(cursorList); }});
    const std::vector<EudcFontFile> fonts = GamePrivateFonts();
    // The digests are computed from the same font list whose bytes the next recipes write, so the
    // two agree.
    recipes.push_back({"eudd.def", [source, fonts] { return Bytes(FillDigests(source("eudd.def"), fonts)); }});
    for (const EudcFontFile& font : fonts)
        recipes.push_back({font.fileName, [font] { return font.bytes; }});
    recipes.push_back({"Info000.zpak", [] {
                           // The sample's own tables take the place of the start-up ones of the same name.
                           std::vector<ZpakContent> tables = SampleCharacterTables();
                           for (ZpakContent& table : SampleBuildingTables())
                               tables.push_back(std::move(table));
                           for (ZpakContent& table : StartupInfo000Tables())
                               if (std::none_of(tables.begin(), tables.end(), [&](const ZpakContent& own) {
                                       // The list searched also grows with the start-up tables
                                       // already taken, so the first table of a name wins.
                                       // Character and building tables are not compared with each
                                       // other.
                                       return own.name == table.name;
                                   }))
                                   tables.push_back(std::move(table));
                           return BuildInfo000(tables).main.bytes;
                       }});
    recipes.push_back({"Info001.zpak", [] { return SampleSkillData().main.bytes; }});
    recipes.push_back({"skin.def", [source] { return Bytes(source("skin.def")); }});
    recipes.push_back({"wnd.arc", [] {
                           return BuildZpak({{"Window.4ag", Gaf({SkinPicture()}, "Window.4ag")},
                                             {"dialog.4ag", WriteDialogPictures()},
                                             {"MenuBase.png", MenuPicture().Png()},
                                             {"Dest.4ag", Gaf({ChoicePicture()}, "Dest.4ag")},
                                             {"SystemTray.4ag", Gaf({TrayPicture()}, "SystemTray.4ag")},
                                             {"MenuItemAdv.png", AdventureMenuPicture().Png()},
                                             {"Log.4ag", WriteLogPicture()},
                                             {"Save.4ag", Gaf({SaveLoadPicture(true)}, "Save.4ag")},
                                             {"Load.4ag", Gaf({SaveLoadPicture(false)}, "Load.4ag")},
                                             {"Config.4ag", Gaf({ConfigScreenPicture()}, "Config.4ag")}})
                               .main.bytes;
                       }});
    recipes.push_back({"gd.arc", [] { return BuildZpak(ScreenContents()).main.bytes; }});
    recipes.push_back({"info.arc", [] { return BuildZpak({{"Training01.bin", SampleTrainerTable()}}).main.bytes; }});
    recipes.push_back({"SG000.zpak", [] { return SampleScreenArchive().main.bytes; }});
    recipes.push_back({"SG001.zpak", [] { return SampleSkillPages().main.bytes; }});
    recipes.push_back({"silent.bin", [] { return SoundPack({SilenceSamples(2.0)}); }});
    // The system sounds, which are also the sound effects' first pack: SE 6, the scene's, follows them.
    recipes.push_back({"k0000.bin", [] {
                           std::vector<std::vector<float>> chimes;
                           for (const double frequency : {880.0, 1046.5, 659.3, 784.0, 523.3})
                               chimes.push_back(ChimeSamples(frequency, 0.4));
                           // The loop fills places 1 to 5, which makes this one SE 6. Another
                           // chime in the loop would shift it to 7 and the scene would play the
                           // wrong sound.
                           chimes.push_back(ChimeSamples(392.0, 0.8));
                           return SoundPack(chimes);
                       }});
    recipes.push_back({"bg0000.4ag", [] {
                           return Gaf({BackgroundPicture(1), BackgroundPicture(2), BackgroundPicture(3)},
                                      "bg0000.4ag");
                       }});
    recipes.push_back({"bu0000.4ag", [] {
                           // Anchored at the middle of the lower edge: the scene stands it on the screen's.
                           constexpr POINT kFeet{150, 500};
                           // The anchor is in the picture's own pixels, so it has to be changed
                           // along with the size of the bust-up: 150 is half the width and 500 the
                           // height.
                           return Gaf({BustupPicture()}, "bu0000.4ag", &kFeet);
                       }});
    recipes.push_back({"SIt.4ag", [] { return Gaf(StrategyCommonPictures(), "SIt.4ag"); }});
    recipes.push_back({"WED.arc", [] {
                           // Markers the map's camera shows a few dozen pixels tall from its usual distance.
                           constexpr float kMarkerSize = 4.0f;
                           // The map scene and its picture set are both named from
                           // SAMPLE_MAP_SCENE, as is the set's content in SampleMapPictures, so
                           // renaming the constant keeps them together.
                           return BuildZpak({{SLG_PLACE_MARKER_SCENE,
                                              PlaceMarkerSceneBytes(static_cast<int>(SLG_PLACE_MARKER_OBJECTS), kMarkerSize)},
                                             {"placePoint0000.4ag", PlaceMarkerPictureSet()},
                                             {"MoveEF0000.4ag",
                                              Gaf(StrategyEffectPictures("MoveEF0000.4ag", kMoveEffectPictures,
                                                                         kMoveEffectEdge),
                                                  "MoveEF0000.4ag")},
                                             {"ArtifactEF0000.4ag",
                                              Gaf(StrategyEffectPictures("ArtifactEF0000.4ag", kArtifactEffectPictures),
                                                  "ArtifactEF0000.4ag")},
                                             {"Artifact.wed", ArtifactSceneFile(15)},
                                             {SAMPLE_MAP_SCENE, SampleMapScene()},
                                             {ScenePictureSetName(SAMPLE_MAP_SCENE), SampleMapPictures()}})
                               .main.bytes;
                       }});
    recipes.push_back({"mmai.arc", [] { return SampleMapRoutines(); }});
    recipes.push_back({"SEso/DamageEf.eso", [] { return StrategyDamageEffect(); }});
    recipes.push_back({"SSE.arc", [] {
                           std::vector<ZpakContent> contents;
                           for (auto& [name, stream] : MapSoundEffectContents())
                               contents.push_back({name, std::move(stream)});
                           return BuildZpak(contents).main.bytes;
                       }});
    recipes.push_back({MISSION_RESULT_ARCHIVE, [] {
                           return MissionResultArchive(SampleMissionRankTables(),
                                                       Gaf(SampleMissionResultPictures(), MISSION_RESULT_PICTURE_SET));
                       }});
    recipes.push_back({"bf.arc", [] { return SampleBattleScenes().main.bytes; }});
    recipes.push_back({"Info010.zpak", [] { return SampleBattleEffects().main.bytes; }});
    recipes.push_back({"EG/EsoGraph.zpak", [] { return SampleBattleEffectPictures().main.bytes; }});
    recipes.push_back({"Info020.zpak", [] { return SampleBattleControls().main.bytes; }});
    recipes.push_back({"bw.bin", [] { return SampleBattleWords().main.bytes; }});
    recipes.push_back({"type000.bin", [] { return SampleRoleChangeRoutines().main.bytes; }});
    recipes.push_back({"BM0000.bin", [] {
                           // BGM 1, then the battle's BGM 2 over a drone of its own (D3 an octave down),
                           // then the map's BGM 3 over A2.
                           std::vector<std::vector<float>> tracks = {
                               MelodySamples({392.0, 493.9, 587.3, 493.9, 440.0, 523.3, 659.3, 523.3}, 0.5),
                               MelodySamples({293.7, 349.2, 440.0, 349.2, 392.0, 466.2, 440.0, 349.2}, 0.3),
                               MelodySamples({220.0, 277.2, 329.6, 277.2, 246.9, 293.7, 370.0, 293.7}, 0.4)};
                           // Stays behind the three tracks above, since a BGM number is a place in
                           // this pack: a track put before them would make the battle's BGM 2 play
                           // the first melody.
                           AddTitleBgm(tracks);
                           return SoundPack(tracks);
                       }});
    return recipes;
}

void WriteFile(const fs::path& path, const std::vector<BYTE>& bytes)
{
    // Paths such as "cur/cur01.ani" need their subfolder first; a folder that already exists is no
    // error.
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers opening, writing and flushing, because a stream that failed earlier is
    // still in its failed state here.
    if (!file.flush())
        throw std::runtime_error("cannot write \"" + path.string() + "\"");
}

}  // namespace

std::vector<SampleFile> MakeSampleInstallation(const fs::path& sources)
{
    std::vector<SampleFile> files;
    for (const Recipe& recipe : Recipes(sources)) {
        // Puts the path in front of the recipe's own message, for instance "HD/eudd.def: " and
        // then the text about the missing source. The first failure ends the run and no partial
        // list is returned.
        try {
            files.push_back({recipe.path, recipe.make()});
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string(kSampleDataFolder) + "/" + recipe.path + ": " + error.what());
        }
    }
    return files;
}

std::string BuildSampleInstallation(const fs::path& sources, const fs::path& target)
{
    // All three folders lie side by side in the target, so the renames below stay on one volume
    // and need not copy files.
    const fs::path folder = target / kSampleDataFolder;
    const fs::path building = target / (std::string(kSampleDataFolder) + ".building");
    const fs::path previous = target / (std::string(kSampleDataFolder) + ".previous");
    try {
        // Leftovers of an interrupted run are cleared first: old files would otherwise end up in
        // the new folder, and a rename onto a filled folder fails.
        fs::remove_all(building);
        fs::remove_all(previous);
        // Every file is made in memory before the first is written, so a failing recipe leaves the
        // present data folder untouched.
        const std::vector<SampleFile> files = MakeSampleInstallation(sources);
        for (const SampleFile& file : files)
            WriteFile(building / file.path, file.bytes);
        // On a first run there is no folder to put aside.
        if (fs::exists(folder))
            fs::rename(folder, previous);
        // The present folder has to be moved away before this, as its name must be free.
        fs::rename(building, folder);
        fs::remove_all(previous);
    } catch (const std::exception& error) {
        // The overload with an error code does not throw, so trouble while clearing up cannot
        // replace the message of the original failure.
        std::error_code ignored;
        fs::remove_all(building, ignored);
        return error.what();
    }
    return {};
}
