/*
 * Wraps the pixel operations of Word16Ops and ByteOps as free functions that blend one pixel per
 * call, and gives each mode and alpha case used here a named function pointer. The template
 * argument M supplies the channel function and the traits that steer the mixing. A wrapper loads
 * the alpha bytes it needs, bundles the masks or passes an empty context, and forwards the rest,
 * so it holds no state and needs no setup. Stepping through rows and choosing the alpha case are
 * left to the caller. Pointers of one shape and pixel size share a signature, so modes can be
 * swapped without changing the call.
 */
#pragma once
// The layer-blend pixel kernels: one pixel of one mode in one alpha case.
// 16-bit kernels take the three channel masks and their parameters (Channels16);
// byte-channel kernels blend bytes 0 to 2 (the 32-bit MMX kernel also byte 3).
// Shapes, in argument order:
//   ThreePlane(out, outAlpha, src, srcAlpha, base, baseAlpha, [masks, params,] opacity)
//   SrcAlpha(out, src, srcAlpha, base, [masks, params,] opacity)
//   Opacity(out, src, base, [masks, params,] opacity)
//   Plain(out, src, base, [masks, params])

#include "Common/DirectGraphics/LayerBlendPixel.h"

namespace LayerBlendKernel {

// Views a 16-bit pixel as its bytes, because the operation classes take byte pointers for every
// pixel size. Nothing is copied or swapped, and C++ lets unsigned char access any object, so the
// view breaks no aliasing rule.
inline BYTE* Bytes(WORD* p) { return reinterpret_cast<BYTE*>(p); }
// The const overload keeps source and base pixels read-only on their way through the wrappers.
inline const BYTE* Bytes(const WORD* p) { return reinterpret_cast<const BYTE*>(p); }

// Both alpha bytes are loaded before the operation runs, so outAlpha may point to the same byte as
// baseAlpha. The load does not depend on the mode: srcAlpha and baseAlpha must be readable even
// where M ignores the base alpha.
template <class M>
void ThreePlane16(WORD* out, BYTE* outAlpha, const WORD* src, const BYTE* srcAlpha, const WORD* base,
                  const BYTE* baseAlpha, WORD mask1, WORD mask2, WORD mask3, int p1, int p2, int p3, UINT opacity)
{
    // Each parameter must stand at the same index as its mask. For a 5-6-5 pixel the masks 0xF800,
    // 0x07E0 and 0x001F go with 16, 11 and 5, the top bit of each mask plus one.
    Word16Ops<M>::ThreePlane(Bytes(out), outAlpha, Bytes(src), *srcAlpha, Bytes(base), *baseAlpha,
                             Channels16{{mask1, mask2, mask3}, {p1, p2, p3}}, opacity);
}

// Serves a source with an alpha plane when the base alpha plays no part. srcAlpha is dereferenced
// here and must not be null; a layer without the plane belongs to Opacity16 or Plain16.
template <class M>
void SrcAlpha16(WORD* out, const WORD* src, const BYTE* srcAlpha, const WORD* base, WORD mask1, WORD mask2,
                WORD mask3, int p1, int p2, int p3, UINT opacity)
{
    // The operation takes the channel description before the opacity, and the alpha as a value
    // rather than a pointer.
    Word16Ops<M>::SrcAlpha(Bytes(out), Bytes(src), *srcAlpha, Bytes(base),
                           Channels16{{mask1, mask2, mask3}, {p1, p2, p3}}, opacity);
}

// One weight for the whole layer: with no alpha plane, opacity alone (0 to 256) sets how far the
// base moves towards the blended value.
template <class M>
void Opacity16(WORD* out, const WORD* src, const WORD* base, WORD mask1, WORD mask2, WORD mask3, int p1, int p2,
               int p3, UINT opacity)
{
    Word16Ops<M>::Opacity(Bytes(out), Bytes(src), Bytes(base), Channels16{{mask1, mask2, mask3}, {p1, p2, p3}},
                          opacity);
}

// Full-strength case without an opacity argument, so a caller must pick it only when there is no
// source alpha and opacity is 256 or more, the test IsPlainBlend makes.
template <class M>
void Plain16(WORD* out, const WORD* src, const WORD* base, WORD mask1, WORD mask2, WORD mask3, int p1, int p2,
             int p3)
{
    Word16Ops<M>::Plain(Bytes(out), Bytes(src), Bytes(base), Channels16{{mask1, mask2, mask3}, {p1, p2, p3}});
}

// L is the number of byte channels to blend. The default of 3 leaves byte 3 of a 4-byte pixel
// alone; with 4, the out, src and base pointers must each cover four bytes.
template <class M, int L = 3>
void ThreePlane24(BYTE* out, BYTE* outAlpha, const BYTE* src, const BYTE* srcAlpha, const BYTE* base,
                  const BYTE* baseAlpha, UINT opacity)
{
    // The empty braces fill the context argument: byte channels are found by position, so there
    // are no masks to hand over.
    ByteOps<M, L>::ThreePlane(out, outAlpha, src, *srcAlpha, base, *baseAlpha, {}, opacity);
}

// Fixed at three channels, so the same kernel serves 3-byte and 4-byte pixels; only the caller's
// step between pixels differs.
template <class M>
void SrcAlpha24(BYTE* out, const BYTE* src, const BYTE* srcAlpha, const BYTE* base, UINT opacity)
{
    ByteOps<M, 3>::SrcAlpha(out, src, *srcAlpha, base, {}, opacity);
}

template <class M>
void Opacity24(BYTE* out, const BYTE* src, const BYTE* base, UINT opacity)
{
    ByteOps<M, 3>::Opacity(out, src, base, {}, opacity);
}

template <class M>
void Plain24(BYTE* out, const BYTE* src, const BYTE* base)
{
    ByteOps<M, 3>::Plain(out, src, base, {});
}

}  // namespace LayerBlendKernel

// 16-bit pixels.
inline constexpr auto BlendPixel16_Normal_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Normal>;
// Normal stores the source word unmixed once opacity * alpha reaches 65280, which within their
// ranges takes opacity 256 and alpha 255 (256 * 255 = 65280). Mixing at weight 255 would fall
// short: from 0 towards 31 it gives 31 * 255 >> 8 = 30.
inline constexpr auto BlendPixel16_Normal_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Normal>;
inline constexpr auto BlendPixel16_Normal_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Normal>;
// Add keeps the default three-plane trait, so this blends as the source-alpha kernel does and
// leaves the output alpha as it was.
inline constexpr auto BlendPixel16_Add_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Add>;
// Channels are added in place in 32 bits, so the top channel cannot wrap: 0xF800 + 0x0800 =
// 0x10000 is then limited to 0xF800.
inline constexpr auto BlendPixel16_Add_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Add>;
inline constexpr auto BlendPixel16_Add_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Add>;
inline constexpr auto BlendPixel16_Multiply_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Multiply>;
// The product is shifted back by p and masked. With mask 0x1F and p = 5, 31 times 31 gives 961 >>
// 5 = 30, so full times full ends one step below the maximum.
inline constexpr auto BlendPixel16_Multiply_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Multiply>;
inline constexpr auto BlendPixel16_Multiply_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Multiply>;
inline constexpr auto BlendPixel16_Screen_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Screen>;
inline constexpr auto BlendPixel16_Screen_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Screen>;
inline constexpr auto BlendPixel16_Screen_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Screen>;
// Truncation lifts black on black by one step: with mask 0x1F the inverted product is 961 >> 5 =
// 30, whose complement within the mask is 1.
inline constexpr auto BlendPixel16_Screen_Plain = &LayerBlendKernel::Plain16<BlendChannel::Screen>;
inline constexpr auto BlendPixel16_SignedAdd_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::SignedAdd>;
inline constexpr auto BlendPixel16_SignedAdd_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::SignedAdd>;
inline constexpr auto BlendPixel16_SignedAdd_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::SignedAdd>;
// Computes 2S + B - m per channel, in signed 64-bit so that a negative sum can be clamped to 0. A
// 5-bit channel has no exact neutral source: over base 10, source 15 gives 9 and source 16 gives
// 11.
inline constexpr auto BlendPixel16_SignedAdd_Plain = &LayerBlendKernel::Plain16<BlendChannel::SignedAdd>;
inline constexpr auto BlendPixel16_Dissolve_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Dissolve>;
// Dissolve weights the source before the saturating add, whereas Add mixes towards a sum already
// limited. For byte values s = 100, b = 200 and weight 128, Dissolve gives 200 + 50 = 250 and Add
// gives 200 + (55 * 128 >> 8) = 227.
inline constexpr auto BlendPixel16_Dissolve_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Dissolve>;
inline constexpr auto BlendPixel16_Dissolve_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Dissolve>;
inline constexpr auto BlendPixel16_Subtract_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Subtract>;
inline constexpr auto BlendPixel16_Subtract_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Subtract>;
inline constexpr auto BlendPixel16_Subtract_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Subtract>;
// The channels are compared before subtracting because they are unsigned: a source larger than the
// base yields 0 instead of wrapping.
inline constexpr auto BlendPixel16_Subtract_Plain = &LayerBlendKernel::Plain16<BlendChannel::Subtract>;
inline constexpr auto BlendPixel16_Overlay_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Overlay>;
inline constexpr auto BlendPixel16_Overlay_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Overlay>;
inline constexpr auto BlendPixel16_Overlay_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Overlay>;
// The base channel decides between multiplying and screening. With mask 0x1F, 15 and below
// multiply and 16 and above screen; the shift by p - 1 instead of p doubles the strength.
inline constexpr auto BlendPixel16_Overlay_Plain = &LayerBlendKernel::Plain16<BlendChannel::Overlay>;
inline constexpr auto BlendPixel16_HardLight_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::HardLight>;
inline constexpr auto BlendPixel16_HardLight_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::HardLight>;
inline constexpr auto BlendPixel16_HardLight_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::HardLight>;
// The same arithmetic as Overlay, but the source channel decides.
inline constexpr auto BlendPixel16_HardLight_Plain = &LayerBlendKernel::Plain16<BlendChannel::HardLight>;
inline constexpr auto BlendPixel16_Darken_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Darken>;
inline constexpr auto BlendPixel16_Darken_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Darken>;
inline constexpr auto BlendPixel16_Darken_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Darken>;
// The choice is made channel by channel, so the result can take one channel from the source and
// another from the base.
inline constexpr auto BlendPixel16_Darken_Plain = &LayerBlendKernel::Plain16<BlendChannel::Darken>;
inline constexpr auto BlendPixel16_Lighten_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Lighten>;
inline constexpr auto BlendPixel16_Lighten_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Lighten>;
inline constexpr auto BlendPixel16_Lighten_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Lighten>;
inline constexpr auto BlendPixel16_Lighten_Plain = &LayerBlendKernel::Plain16<BlendChannel::Lighten>;
inline constexpr auto BlendPixel16_Difference_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Difference>;
inline constexpr auto BlendPixel16_Difference_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Difference>;
inline constexpr auto BlendPixel16_Difference_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Difference>;
inline constexpr auto BlendPixel16_Difference_Plain = &LayerBlendKernel::Plain16<BlendChannel::Difference>;
inline constexpr auto BlendPixel16_Exclusion_ThreePlane = &LayerBlendKernel::ThreePlane16<BlendChannel::Exclusion>;
inline constexpr auto BlendPixel16_Exclusion_SrcAlpha = &LayerBlendKernel::SrcAlpha16<BlendChannel::Exclusion>;
inline constexpr auto BlendPixel16_Exclusion_Opacity = &LayerBlendKernel::Opacity16<BlendChannel::Exclusion>;
// Half the mask is the midpoint, 15 for mask 0x1F. Source 31 over base 0 gives |(-240 >> 4) - 15|
// = 30, while 31 over 31 gives |16 - 15| = 1.
inline constexpr auto BlendPixel16_Exclusion_Plain = &LayerBlendKernel::Plain16<BlendChannel::Exclusion>;

// Byte-channel pixels (3 and 4 bytes; byte 3 is not touched).
inline constexpr auto BlendPixel24_Normal_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Normal>;
inline constexpr auto BlendPixel24_Add_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Add>;
inline constexpr auto BlendPixel24_Add_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Add>;
inline constexpr auto BlendPixel24_Add_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Add>;
// Dividing by 256 rather than 255 makes a white source darken slightly: 255 * 200 >> 8 = 199.
inline constexpr auto BlendPixel24_Multiply_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Multiply>;
inline constexpr auto BlendPixel24_Multiply_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Multiply>;
inline constexpr auto BlendPixel24_Screen_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Screen>;
// A black source raises the base by one in the middle range: over 100 the blended value is 255 -
// (255 * 155 >> 8) = 101.
inline constexpr auto BlendPixel24_Screen_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Screen>;
inline constexpr auto BlendPixel24_Screen_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Screen>;
inline constexpr auto BlendPixel24_SignedAdd_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::SignedAdd>;
inline constexpr auto BlendPixel24_SignedAdd_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::SignedAdd>;
inline constexpr auto BlendPixel24_SignedAdd_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::SignedAdd>;
// Source 127 leaves the base unchanged, since 2 * 127 - 254 = 0.
inline constexpr auto BlendPixel24_SignedAdd_Plain = &LayerBlendKernel::Plain24<BlendChannel::SignedAdd>;
inline constexpr auto BlendPixel24_Dissolve_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Dissolve>;
inline constexpr auto BlendPixel24_Dissolve_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Dissolve>;
inline constexpr auto BlendPixel24_Dissolve_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Dissolve>;
inline constexpr auto BlendPixel24_Dissolve_Plain = &LayerBlendKernel::Plain24<BlendChannel::Dissolve>;
inline constexpr auto BlendPixel24_Subtract_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Subtract>;
inline constexpr auto BlendPixel24_Subtract_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Subtract>;
inline constexpr auto BlendPixel24_Subtract_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Subtract>;
inline constexpr auto BlendPixel24_Overlay_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Overlay>;
inline constexpr auto BlendPixel24_Overlay_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Overlay>;
inline constexpr auto BlendPixel24_Overlay_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Overlay>;
// For s = 200 and b = 100 the base is below 128, so the channel is multiplied: 200 * 100 >> 7 =
// 156. HardLight screens the same pair, because its source is 128 or more, and gives 189.
inline constexpr auto BlendPixel24_Overlay_Plain = &LayerBlendKernel::Plain24<BlendChannel::Overlay>;
inline constexpr auto BlendPixel24_HardLight_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::HardLight>;
inline constexpr auto BlendPixel24_HardLight_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::HardLight>;
inline constexpr auto BlendPixel24_HardLight_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::HardLight>;
inline constexpr auto BlendPixel24_HardLight_Plain = &LayerBlendKernel::Plain24<BlendChannel::HardLight>;
inline constexpr auto BlendPixel24_VividLight_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::VividLight>;
// Below source 128 the base is darkened, from there on brightened. Source 64 over base 200 gives t
// = 73 and 73 * 128 / 64 = 146; source 192 over base 63 gives 63 * 256 / 126 = 128.
inline constexpr auto BlendPixel24_VividLight_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::VividLight>;
inline constexpr auto BlendPixel24_VividLight_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::VividLight>;
inline constexpr auto BlendPixel24_Darken_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Darken>;
inline constexpr auto BlendPixel24_Darken_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Darken>;
inline constexpr auto BlendPixel24_Darken_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Darken>;
inline constexpr auto BlendPixel24_Darken_Plain = &LayerBlendKernel::Plain24<BlendChannel::Darken>;
inline constexpr auto BlendPixel24_Lighten_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Lighten>;
inline constexpr auto BlendPixel24_Lighten_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Lighten>;
inline constexpr auto BlendPixel24_Lighten_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Lighten>;
inline constexpr auto BlendPixel24_Lighten_Plain = &LayerBlendKernel::Plain24<BlendChannel::Lighten>;
inline constexpr auto BlendPixel24_Difference_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Difference>;
inline constexpr auto BlendPixel24_Difference_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Difference>;
inline constexpr auto BlendPixel24_Difference_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Difference>;
inline constexpr auto BlendPixel24_Exclusion_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::Exclusion>;
inline constexpr auto BlendPixel24_Exclusion_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Exclusion>;
inline constexpr auto BlendPixel24_Exclusion_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::Exclusion>;
// Source 255 over base 0 gives |-127 - 127| = 254, and equal extremes nearly cancel: 255 over 255
// gives |126 - 127| = 1.
inline constexpr auto BlendPixel24_Exclusion_Plain = &LayerBlendKernel::Plain24<BlendChannel::Exclusion>;

// The MMX kernels. Normal rounds through a reciprocal of the output alpha; SignedAdd clamps
// after mixing; Add gives exactly the byte-channel result.
inline constexpr auto BlendPixel24Mmx_Normal_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::NormalMmx>;
// For 4-byte pixels only. On 3-byte pixels the fourth channel would be the first byte of the next
// pixel.
inline constexpr auto BlendPixel32Mmx_Normal_ThreePlane = &LayerBlendKernel::ThreePlane24<BlendChannel::NormalMmx, 4>;
// The same instantiation as BlendPixel24_Add_SrcAlpha, so both names hold the same function
// address.
inline constexpr auto BlendPixel24Mmx_Add_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::Add>;
inline constexpr auto BlendPixel24Mmx_SignedAdd_ThreePlane =
    &LayerBlendKernel::ThreePlane24<BlendChannel::SignedAddMmx>;
// Clamping late changes results near the limits. For s = 255, b = 200 and weight 128, the sum 200
// + (256 * 128 >> 8) = 328 is cut to 255, while the byte-channel kernel mixes towards an already
// clamped 255 and gives 227.
inline constexpr auto BlendPixel24Mmx_SignedAdd_SrcAlpha = &LayerBlendKernel::SrcAlpha24<BlendChannel::SignedAddMmx>;
inline constexpr auto BlendPixel24Mmx_SignedAdd_Opacity = &LayerBlendKernel::Opacity24<BlendChannel::SignedAddMmx>;
