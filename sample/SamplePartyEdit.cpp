/*
 * Draws the party edit screen's two 512 x 512 sheets and stores them as PNG bytes under 11 and 12
 * of the shared pictures. Character numbers 1 to 19 go through two lookup functions that give the
 * face and name plate cells. These cells are packed closely around the label bands and each other,
 * so moving one part means checking its neighbours. Shapes are painted back to front, background
 * strips first.
 */
#include "sample/SamplePartyEdit.h"

#include <string>

#include "sample/SampleCanvas.h"
#include "sample/SampleCharacters.h"

namespace {

constexpr DWORD kInk = 0xFFF0F4FF;
constexpr DWORD kEdge = 0xFF8090B0;
// Opaque, so that a driver can tell the first unit's panel from the menu's background.
constexpr DWORD kPanel = 0xFF302840;
constexpr DWORD kAllRounderPanel = 0xE0483820;
// The god beasts' colours, one per strip row.
constexpr DWORD kBeastColours[8] = {0xFFD8D8E0, 0xFF3870D0, 0xFFD04838, 0xFF40A050,
                                    0xFF383040, 0xFFC0A040, 0xFF8050B0, 0xFF40A0A0};

DWORD Tint(const int n)
{
    // Each channel stays within 40 to 239, and the numbers 1 to 19 give different colours: n = 3
    // gives 160, 50 and 170, or 0xFFA032AA. A negative n could make a channel negative and spill
    // over the others.
    return 0xFF000000 | static_cast<DWORD>((40 * n) % 200 + 40) << 16 | static_cast<DWORD>((70 * n) % 200 + 40) << 8 |
           static_cast<DWORD>((110 * n) % 200 + 40);
}

std::vector<BYTE> PanelSheet()
{
    CSampleCanvas canvas("SG000 11", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    // The mask swaps the opaque alpha for 0xC0, so 0xFF3870D0 becomes 0xC03870D0. The strips come
    // before the panels that lie over them.
    for (int b = 1; b <= 8; ++b)
        canvas.Fill({0, 59 * (b - 1), 281, 59}, (kBeastColours[b - 1] & 0xFFFFFF) | 0xC0000000);
    canvas.Fill({0, 0, 313, 201}, kPanel).Frame({0, 0, 313, 201}, 2, kEdge);
    canvas.Fill({0, 201, 313, 201}, kAllRounderPanel).Frame({0, 201, 313, 201}, 2, 0xFFD0B040);
    for (int n = 1; n <= 6; ++n)
        canvas.Fill({292 + 21 * n, 295, 21, 20}, 0xFF304060).CentredText({292 + 21 * n, 295, 21, 20},
                                                                           std::to_string(n), kInk);
    canvas.Fill({484, 0, 28, 40}, 0xFFD0B040).CentredText({484, 0, 28, 40}, "AR", 0xFF202020);
    canvas.Frame({484, 40, 28, 40}, 2, 0xFFD0B040).CentredText({484, 40, 28, 40}, "AR", kInk);
    canvas.Fill({313, 350, 33, 28}, 0xFF4060A0).CentredText({313, 350, 33, 28}, "UP", kInk);
    canvas.Fill({346, 350, 33, 28}, 0xFF4060A0).CentredText({346, 350, 33, 28}, "DN", kInk);
    const DWORD states[3] = {0xFF304060, 0xFF5070A0, 0xFF80A0D0};
    for (int page = 0; page < 2; ++page)
        for (int state = 0; state < 3; ++state) {
            const SampleRect button{1 + 113 * page, 423 + 30 * state, 111, 28};
            canvas.Fill(button, states[state]).Frame(button, 1, kEdge).CentredText(button, page ? "PAGE 2" : "PAGE 1",
                                                                                    kInk);
        }
    canvas.Fill({427, 352, 78, 3}, 0xFF202020).Fill({372, 387, 134, 3}, 0xFF202020);
    // The rows follow the colour table's order, not the order down the sheet: the fifth colour
    // lies above the fourth, at 369 and 375.
    const int poolRows[6] = {352, 357, 363, 375, 369, 381};
    const int unitRows[6] = {387, 392, 399, 413, 406, 420};
    for (int b = 0; b < 6; ++b) {
        canvas.Fill({427, poolRows[b], 79, b == 0 ? 3 : 4}, kBeastColours[b]);
        canvas.Fill({372, unitRows[b], 135, b == 0 ? 3 : 5}, kBeastColours[b]);
    }
    return canvas.Png();
}

SampleRect FaceCell(const int n)
{
    // Faces 1 to 8 fill a column down to 408, where the row of 15 to 17 begins; 9 to 14 stop at
    // 306, where the label bands start. Face 16 is at x 285, y 408. A number 20 would start at x
    // 468 and pass the right edge.
    if (n <= 8)
        return {281, 51 * (n - 1), 82, 51};
    if (n <= 14)
        return {363, 51 * (n - 9), 82, 51};
    if (n <= 17)
        return {203 + 82 * (n - 15), 408, 82, 51};
    return {304 + 82 * (n - 18), 459, 82, 51};
}

SampleRect NameCell(const int n)
{
    // Numbers above 18 share the one last cell, so a twentieth name would cover the nineteenth.
    if (n <= 9)
        return {1, 296 + 23 * (n - 1), 100, 22};
    if (n <= 18)
        return {102, 296 + 23 * (n - 10), 100, 22};
    return {203, 480, 100, 22};
}


}  // namespace

CSampleCanvas PartyEditCardPicture()
{
    CSampleCanvas canvas("SG000 12", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    for (int b = 1; b <= 8; ++b)
        canvas.Fill({313, 59 * (b - 1), 171, 59}, (kBeastColours[b - 1] & 0xFFFFFF) | 0xC0000000);
    for (int n = 1; n <= 19; ++n) {
        const SampleRect face = FaceCell(n);
        canvas.Fill(face, Tint(n)).Frame(face, 1, kEdge).CentredText(face, std::to_string(n), kInk);
        const SampleRect name = NameCell(n);
        const std::string chara = SampleCharacterName(n);
        canvas.Fill(name, 0xE0101828).CentredText(name, chara.empty() ? "CHARA " + std::to_string(n) : chara, kInk);
    }
    // A unit card's two pages of labels, each beside the number the card draws over the label's band: on the
    // first, the hit points right of their number and the maximum right of its own, IP and the value left of
    // theirs past the band's end; on the second, the combat values left of theirs.
    constexpr int kFirstLine = 310;
    constexpr int kSecondLine = 325;
    canvas.Fill({363, 306, 149, 30}, 0xE0101828)
        .Text(403, kFirstLine, "HP", kInk)
        .Text(423, kSecondLine, "MAX", kInk)
        .Text(499, kFirstLine, "IP", kInk)
        .Text(482, kSecondLine, "VALUE", kInk);
    // The second band lies 30 below the first, hence the same two text lines plus 30.
    canvas.Fill({363, 336, 149, 30}, 0xE0101828)
        .Text(374, kFirstLine + 30, "ATTACK", kInk)
        .Text(368, kSecondLine + 30, "DEFENCE", kInk)
        .Text(470, kFirstLine + 30, "FORCE", kInk)
        .Text(464, kSecondLine + 30, "RESIST", kInk);
    return canvas;
}

void AddSamplePartyEditPictures(ExclSharedPictures& shared)
{
    // Entries other than 11 and 12 are left as they were.
    shared[11] = PanelSheet();
    shared[12] = PartyEditCardPicture().Png();
}
