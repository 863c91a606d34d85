/*
 * Writes a generated font with the given family name and code points into its own temporary folder
 * and registers that file with GDI.
 */
#pragma once
// A box font (fixtures/TrueTypeWriter) added for this process while it lives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gdi/FontResource.h"
#include "fixtures/TrueTypeWriter.h"
#include "support/TempFolder.h"

class BoxFontFile {
public:
    BoxFontFile(const std::string& family, const std::vector<uint32_t>& codePoints)
    {
        m_folder.WriteBytes("box.ttf", BuildBoxFont(family, codePoints));
        // The call returns the number of fonts added, so 1 means the file was accepted.
        EXPECT_EQ(AddFontResourceExA(m_folder.Game("box.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    }
    ~BoxFontFile() { RemoveFontResourceA(m_folder.Game("box.ttf").c_str()); }
    BoxFontFile(const BoxFontFile&) = delete;
    BoxFontFile& operator=(const BoxFontFile&) = delete;

private:
    TempFolder m_folder;
};
