#pragma once
// The reference the picture paths are measured against: plain libpng
// decoding PNG streams from memory into one BGRA buffer.

#include <png.h>

#include <vector>

#include "Platform/Win32Types.h"

// False when libpng refuses a stream; `pixels` must hold the largest picture.
inline bool DecodePngStreamsPlain(const std::vector<std::vector<BYTE>>& streams, std::vector<BYTE>& pixels)
{
    for (const std::vector<BYTE>& stream : streams) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, stream.data(), stream.size()))
            return false;
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    }
    return true;
}
