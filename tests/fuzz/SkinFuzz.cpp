// The message windows' skin definitions, as text and compiled: read by the
// skin's own statements, then each layer of the default skin laid out as the
// adventure places its window.
#include "Common/DirectGraphics/Texture.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/WindowRender.h"
#include "Game/AdvPart/Adventure.h"
#include "fixtures/DefFileCompiler.h"
#include "fuzz/FuzzTarget.h"

namespace {

// The layers only keep the texture; without a device no vertices are made.
template <class Renderer, class Record>
void LayOutLayer(const Record& record, const SIZE& size)
{
    // Declared before the renderer and so destroyed after it: the renderer keeps this pointer,
    // which has to stay valid for as long as the renderer lives.
    CTexture texture;
    Renderer renderer;
    if (SUCCEEDED(renderer.Init(&record, &texture)))
        renderer.Layout(&AdvPart::ADV_WINDOW_POSITION, &size, 255, 128);
}

// Tries each layer at the window's default, smallest and largest size, with a new renderer each
// time: a window of two layers makes six LayOutLayer calls.
void LayOutWindow(const AdvWindow::CWindowSkinInfo& window)
{
    const SIZE sizes[] = {window.GetSkinDefaultSize(), window.GetMinSize(), window.GetMaxSize()};
    for (UINT i = 0; i < window.GetLayerCount(); ++i) {
        const SkinLayer* const layer = window.GetLayer(i);
        for (const SIZE& size : sizes) {
            // The kind has to be tested before the cast, since GetLayer gives only the base type.
            // Any kind other than variable is taken as fixed.
            if (layer->kind == SKIN_LAYER_VARIABLE)
                LayOutLayer<AdvWindow::CWindowRender_VariableLayer>(*static_cast<const VariableLayerSkin*>(layer),
                                                                    size);
            else
                LayOutLayer<AdvWindow::CWindowRender_FixedLayer>(*static_cast<const FixedLayerSkin*>(layer), size);
        }
    }
}

// The one parameter sets both the file's extension and the flag given to Load, so the two cannot
// disagree.
template <bool Compiled>
void RunSkin(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, Compiled ? "skin.dta" : "skin.def");
    AdvWindow::CSkinDatabase database;
    if (FAILED(database.Load(file.Handle(), static_cast<DWORD>(size), Compiled)))
        return;
    // The index found is dropped; the loop is there to send each name the file defined back
    // through the lookup by name.
    for (UINT i = 0; i < database.GetImageSetCount(); ++i)
        database.ImageSetIndex(database.ImageSetName(static_cast<int>(i)));
    // A file can load well and still lack the default skin, in which case there is no window to
    // lay out.
    const AdvWindow::CSkinDatabase::CSkinData* const skin = database.FindWindowSkin(AdvPart::ADV_DEFAULT_SKIN);
    if (!skin)
        return;
    database.ImageSetIndex(skin->GetImageSetName());
    LayOutWindow(skin->MessageWindow());
    LayOutWindow(skin->NameWindow());
}

// "Normal" has both forms of AreaMargin: four bare numbers in Text, and named sides with an anchor
// and an offset in the layers. "Sepia" leaves out most blocks, NameWindow among them, so the seed
// also holds a skin with parts missing.
const char kSkinText[] = R"(# every statement of the language
Skin "Normal" {
    Option NameExist FaceExist;
    ImageSet "Window";
    MessageWindow {
        MinSize 200 100; MaxSize 800 600; DefaultSize 640 160;
        Text {
            AreaMargin 10 20 30 40; FontFace Gothic;
            TextFontSize 24; TextFontWeight Bold; RubyFontSize 12; RubyFontWeight Light;
            LineSpace -4; LineHeight Default; CharSpace 2; CharAline Distribute;
        }
        Variable {
            AreaMargin { Left Begin 10; Top Center -5; Right End -10; Bottom End 0; }
            MaxSize 700 500; MinSize 40 30; Opacity Frame; Blend Add; Image 1;
            StatusOffset { Ready 1 2; Select 3 4; Hold 5 6; Disable 7 8;
                           CheckedReady 9 10; CheckedSelect 11 12; CheckedHold 13 14; CheckedDisable 64 128; }
            Frame { Left 8; Right 9; Top 10; Bottom 11; HCenter 12; VCenter 13; }
            Parts { TopLeft 0 0 Fixed Fixed; TopRight 24 0 Fixed Fixed; BottomLeft 0 24 Fixed Fixed;
                    BottomRight 24 24 Fixed Fixed; Top 8 0 Wrap Fixed; Bottom 8 24 Stretch Fixed;
                    Left 0 8 Fixed Wrap; Right 24 8 Fixed Stretch; Center 16 16 Stretch Wrap; }
        }
        Fixed {
            AreaMargin { Left End -32; Top Begin 4; }
            Opacity Base; Blend Multi; Image 2 -5 6 32 16;
            StatusOffset { Select 3 4; }
        }
    }
    NameWindow {
        Position Center 7 End -40;
        Size { LeftMargin 8; RightMargin 9; WidthMin 100; WidthMax 300; Height 32; }
        Text { FontFace Mincho; TextFontWeight Heavy; }
        Variable { Image 0; Blend Sub; }
    }
    WaitIcon Push {
        Option Window HCenter VBottom;
        AreaMargin { Left Begin 2; Top End -3; }
        Opacity Frame; Blend Normal; Image 3 64 0 16 16;
        Animation { Frame 4; Interval 120; NextCell 16 0; }
    }
    WaitIcon HiddenVoice { Option TextEnd HRight VCenter; Image 3 0 16 8 8; }
}
Skin "Sepia" { ImageSet "Sepia"; MessageWindow { DefaultSize 400 100; Fixed { Image 0 0 0 8 8; } } }
)";

// Every CRC made right again, so that the changes reach the statements.
void RunSkinResealed(const BYTE* data, size_t size)
{
    // The input is const and resealing changes bytes in place, so it works on a copy.
    std::vector<BYTE> bytes(data, data + size);
    ResealDefinitionFile(bytes);
    RunSkin<true>(bytes.data(), bytes.size());
}

std::vector<std::vector<BYTE>> SkinTextSeeds()
{
    // The - 1 leaves out the literal's closing zero, so the seed ends with the newline after the
    // last brace.
    return {std::vector<BYTE>(std::begin(kSkinText), std::end(kSkinText) - 1)};
}

std::vector<std::vector<BYTE>> SkinCompiledSeeds()
{
    // Compiled from the same text as the other seed, so a statement added to kSkinText reaches all
    // three targets.
    return {CompileDefinitionText(kSkinText)};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(SkinText, RunSkin<false>, SkinTextSeeds);
// Shares its seeds with the resealed target below but passes the CRCs on as the fuzzer left them,
// so the loader also meets sums that do not match.
HOSHIZUE_FUZZ_TARGET(SkinCompiled, RunSkin<true>, SkinCompiledSeeds);
HOSHIZUE_FUZZ_TARGET(SkinCompiledResealed, RunSkinResealed, SkinCompiledSeeds);
