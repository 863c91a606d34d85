/*
 * Draws the title screen's atlas, packs it with a second picture into one archive content, and
 * adds the title music to a list of tracks. The atlas positions are fixed numbers that must match
 * the rectangles the title screen cuts out. Pictures and music do not depend on each other.
 */
#include "sample/SampleTitle.h"

#include "fixtures/Gaf004Writer.h"
#include "sample/SampleSounds.h"

namespace {

constexpr char kTitleContent[] = "TitleTrial.4ag";
constexpr size_t kTitleBgmEntry = 16;

constexpr DWORD kLight = 0xFFF0F4FF;
constexpr DWORD kGold = 0xFFFFD070;

// The faces of one button: normal, focused, pressed.
struct ButtonFaces {
    const char* label;
    int y;
    int width;
    int height;
    // One left edge per look; the three faces share the same y and size.
    int x[3];
};

// The faces of a button stand 2 pixels apart: NEW GAME is 74 wide and steps by 76.
constexpr ButtonFaces kButtons[] = {
    {"NEW GAME", 603, 74, 39, {77, 153, 229}},
    {"LOAD", 644, 76, 40, {79, 157, 235}},
    {"EXIT", 644, 60, 38, {375, 437, 499}},
};

void Button(CSampleCanvas& canvas, const ButtonFaces& button)
{
    const DWORD grounds[] = {0xE0182848, 0xF0305890, 0xF0A06020};
    const DWORD edges[] = {0xFF8090B0, kLight, kGold};
    // The look indexes both colour tables and the x positions, so all three must keep the same
    // order.
    for (int look = 0; look < 3; ++look) {
        const SampleRect face{button.x[look], button.y, button.width, button.height};
        canvas.Fill(face, grounds[look]).Frame(face, 2, edges[look]).CentredText(face, button.label, edges[look]);
    }
}

}  // namespace

std::vector<CSampleCanvas> TitlePictures()
{
    CSampleCanvas atlas(kTitleContent, 860, 760);
    // Background: a night sky over a dark sea, with a moon.
    atlas.VerticalGradient({1, 1, 800, 420}, 0xFF080C28, 0xFF3A2C60).VerticalGradient({1, 421, 800, 180}, 0xFF102040,
                                                                                       0xFF04060C);
    // A fixed seed gives the same stars on every run.
    DWORD seed = 52;
    const auto next = [&seed](const DWORD range) {
        // The unsigned product wraps at 32 bits, which the generator relies on. The result uses
        // the upper half because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245 + 12345;
        return static_cast<int>((seed >> 16) % range);
    };
    // Stars stay inside the sky: x is at most 796 and y at most 380. They come before the moon,
    // which covers those behind it.
    for (int star = 0; star < 60; ++star)
        atlas.Fill({1 + next(796), 1 + next(380), 2, 2}, kLight);
    // The second, darker disc covers the right part of the first and leaves a crescent.
    atlas.Ellipse({560, 80, 110, 110}, 0xFFFFF4D0).Ellipse({586, 94, 90, 90}, 0xFF15153A);
    // The title plate, its rule, the edition badge and the bottom strip.
    atlas.Fill({92, 713, 212, 40}, 0xC0101838).Frame({92, 713, 212, 40}, 2, kGold).CentredText({92, 713, 212, 40},
                                                                                               "HOSHIZUE", kGold);
    atlas.Fill({306, 713, 354, 4}, kGold);
    atlas.Fill({621, 603, 180, 36}, 0xC0301830).Frame({621, 603, 180, 36}, 2, kLight).CentredText({621, 603, 180, 36},
                                                                                                "TRIAL EDITION", kLight);
    atlas.VerticalGradient({1, 686, 800, 25}, 0xA0000000, 0xE0101830);
    for (const ButtonFaces& button : kButtons)
        Button(atlas, button);
    CSampleCanvas second("TitleTrial.4ag picture 1", 64, 64);
    second.Fill({0, 0, 64, 64}, 0xFF101838);
    return {atlas, second};
}

std::vector<ZpakContent> TitleArchiveContents()
{
    GafContainer container;
    for (const CSampleCanvas& picture : TitlePictures())
        container.pictures.push_back(GafPlanesPicture(picture.Png(), GAF_PLANE_PNG, picture.AlphaPng()));
    return {{kTitleContent, WriteGafContainer(container, kTitleContent).bytes}};
}

void AddTitleBgm(std::vector<std::vector<float>>& tracks)
{
    // Brings the list to exactly 16 tracks so that the music lands at index 16: 3 tracks gain 13
    // silences, while tracks past the sixteenth are dropped.
    tracks.resize(kTitleBgmEntry, SilenceSamples(0.1));
    // Twelve notes of 0.6 seconds make 7.2 seconds, over a drone at 130.8 Hz.
    tracks.push_back(
        MelodySamples({261.6, 329.6, 392.0, 523.3, 493.9, 392.0, 440.0, 349.2, 392.0, 329.6, 293.7, 261.6}, 0.6));
}
