/*
 * Holds the window skins and image-set names that a definition file yields, and looks them up by
 * name or index. Load empties the database, creates the parse state and passes itself to the file
 * parser, whose statement handlers call back into CreateSkin and AddImageSetName. Skins are
 * matched byte for byte, image sets without regard to case, and an index is the order of first
 * definition, valid until the next Clear.
 */
#include "Common/WindowControl/SkinDatabase.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "Lib/app/Report.h"
#include "Lib/user/DefFileFormA.h"
#include "Platform/Text/Text.h"

AdvWindow::CSkinDatabase g_SkinDatabase;

namespace AdvWindow {

namespace {

bool SameNameIgnoringCase(const std::string& a, LPCSTR b)
{
    // A failed comparison returns 0, not CSTR_EQUAL, and so counts as different.
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b, -1) == CSTR_EQUAL;
}

}  // namespace

CSkinDatabase::CSkinData::CSkinData(const CSkinInfo& blank, LPCSTR name) : CSkinInfo(blank)
{
    StringCchCopyA(m_name, sizeof m_name, name);
}

HRESULT CSkinDatabase::Load(HANDLE file, DWORD size, bool compiled)
{
    Clear();
    // The handlers refuse to work without this state, so it has to exist before the parse starts.
    m_parse.reset(new (std::nothrow) SkinParseState);
    if (!m_parse)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    // An empty text holds no statements.
    const HRESULT hr =
        size == 0 && !compiled ? S_OK : LoadDefinitionFile(file, size, compiled, SkinDefinitionTable(), nullptr, this);
    if (SUCCEEDED(hr))
        m_parse.reset();
    return hr;
}

void CSkinDatabase::Clear()
{
    m_parse.reset();
    m_skins.clear();
    m_imageSetNames.clear();
}

CSkinDatabase::CSkinData* CSkinDatabase::CreateSkin(LPCSTR name)
{
    if (!name || std::strlen(name) > SKIN_NAME_MAX || FindSkin(name, nullptr) >= 0)
        return ReportError(SRC_LOC, nullptr);
    try {
        // Skins are held by pointer, so the address returned here stays valid while the vector
        // grows; Clear ends it.
        m_skins.push_back(std::make_unique<CSkinData>(m_blank, name));
    } catch (const std::exception&) {
        return ReportError(SRC_LOC, nullptr);
    }
    return m_skins.back().get();
}

int CSkinDatabase::FindSkin(LPCSTR name, CSkinData** skin) const
{
    // Cleared first, so FindWindowSkin can return its pointer as null after a miss.
    if (skin)
        *skin = nullptr;
    if (!name)
        return ReportError(SRC_LOC, -1);
    for (size_t i = 0; i < m_skins.size(); ++i) {
        if (std::strcmp(m_skins[i]->GetName(), name) == 0) {
            if (skin)
                *skin = m_skins[i].get();
            return static_cast<int>(i);
        }
    }
    return -1;
}

const CSkinDatabase::CSkinData* CSkinDatabase::FindWindowSkin(LPCSTR name) const
{
    CSkinData* skin = nullptr;
    if (FindSkin(name, &skin) < 0)
        ReportError(SRC_LOC);
    return skin;
}

int CSkinDatabase::GetWindowSkinIndex(LPCSTR name) const
{
    const int index = FindSkin(name, nullptr);
    if (index < 0)
        ReportError(SRC_LOC);
    return index;
}

int CSkinDatabase::AddImageSetName(LPCSTR name)
{
    // A known name gives its old index: after "Base" is stored at 0, "BASE" also returns 0. A null
    // name has already been reported by the lookup.
    const int found = ImageSetIndex(name);
    if (found >= 0 || !name)
        return found;
    try {
        m_imageSetNames.emplace_back(name);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, -1);
    }
    return static_cast<int>(m_imageSetNames.size() - 1);
}

int CSkinDatabase::ImageSetIndex(LPCSTR name) const
{
    if (!name)
        return ReportError(SRC_LOC, -1);
    for (size_t i = 0; i < m_imageSetNames.size(); ++i)
        if (SameNameIgnoringCase(m_imageSetNames[i], name))
            return static_cast<int>(i);
    return -1;
}

LPCSTR CSkinDatabase::ImageSetName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_imageSetNames.size())
        return ReportError(SRC_LOC, nullptr);
    return m_imageSetNames[static_cast<size_t>(index)].c_str();
}

}  // namespace AdvWindow
