#pragma once
// Pictures our own renderer drew once, kept as binary PPM files in tests/golden.
// With HOSHIZUE_WRITE_GOLDEN=1 in the environment the picture is written anew instead of compared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"

// The area of an X8R8G8B8 screen `pitch` pixels wide as RGB bytes, each output pixel the mean of
// a `block` x `block` square (1 keeps every pixel).
std::vector<BYTE> ReduceToRgb(const std::vector<DWORD>& screen, UINT pitch, const RECT& area, UINT block);

// Every channel value of `rgb` (width x height) lies within `tolerance` of the golden picture `name`.
::testing::AssertionResult MatchesGoldenPicture(const std::string& name, const std::vector<BYTE>& rgb, UINT width,
                                                UINT height, int tolerance);

// The same for an area of the device's back buffer 0, reduced by `block` first.
::testing::AssertionResult MatchesGoldenScreen(IDirect3DDevice9* device, const RECT& area, UINT block,
                                               const std::string& name, int tolerance);
