#pragma once
// Every message-window skin of the game, read once from the skin definition
// file, and the names of the image sets whose pictures the skins draw from.
// Written by the skin loading job, read by the main thread afterwards.

#include <memory>
#include <string>
#include <vector>

#include "Common/WindowControl/WindowSkinInfo.h"
#include "Platform/Win32Types.h"

struct DefFileStatementRow;

namespace AdvWindow {

// What the statement handlers share while a definition file is read.
struct SkinParseState {
    static constexpr UINT kNoIcon = 8;
    // Skin marks.
    static constexpr DWORD kImageSetGiven = 0x1;
    static constexpr DWORD kMessageWindowGiven = 0x2;
    static constexpr DWORD kNameWindowGiven = 0x4;
    static constexpr DWORD kNormalIconGiven = 0x10;   // << kind
    static constexpr DWORD kHiddenIconGiven = 0x800;  // << kind
    // Window marks.
    static constexpr DWORD kTextGiven = 0x1;

    CSkinInfo* skin = nullptr;
    CWindowSkinInfo* window = nullptr;
    bool iconHidden = false;
    UINT iconKind = kNoIcon;
    WaitIconSkin icon{};
    SkinAlign nameHorizontal{};
    SkinAlign nameVertical{};
    LONG nameSizes[NAME_SIZE_COUNT] = {};
    VariableLayerSkin variable{};
    FixedLayerSkin fixed{};
    WindowTextSkin text{};
    POINT* statusTarget = nullptr;  // the open StatusOffset block's eight pairs
    DWORD skinMarks = 0;
    DWORD windowMarks = 0;
};

class CSkinDatabase {
public:
    class CSkinData : public CSkinInfo {
    public:
        CSkinData(const CSkinInfo& blank, LPCSTR name);
        LPCSTR GetName() const { return m_name; }

    private:
        char m_name[SKIN_NAME_MAX + 1] = {};
    };

    CSkinDatabase() = default;
    CSkinDatabase(const CSkinDatabase&) = delete;
    CSkinDatabase& operator=(const CSkinDatabase&) = delete;
    virtual ~CSkinDatabase() = default;

    // Replaces everything with the skins of the open definition file. The
    // skins read before a failure stay.
    HRESULT Load(HANDLE file, DWORD size, bool compiled);
    void Clear();

    // Null (reported) for a null, too long or used name.
    CSkinData* CreateSkin(LPCSTR name);
    // Exact byte comparison; -1 when not found (reported only for a null name).
    int FindSkin(LPCSTR name, CSkinData** skin) const;
    // Both report a name that is not found.
    const CSkinData* FindWindowSkin(LPCSTR name) const;
    int GetWindowSkinIndex(LPCSTR name) const;
    UINT GetSkinCount() const { return static_cast<UINT>(m_skins.size()); }

    // Image-set names compare ignoring case. -1 (reported) for a null name.
    int AddImageSetName(LPCSTR name);
    int ImageSetIndex(LPCSTR name) const;
    // Null (reported) for an index out of range.
    LPCSTR ImageSetName(int index) const;
    UINT GetImageSetCount() const { return static_cast<UINT>(m_imageSetNames.size()); }

    // Present only while a file is read.
    SkinParseState* ParseState() const { return m_parse.get(); }

private:
    std::vector<std::unique_ptr<CSkinData>> m_skins;
    std::vector<std::string> m_imageSetNames;
    const CSkinInfo m_blank{};
    std::unique_ptr<SkinParseState> m_parse;
};

// The root statement table of the skin definition language (one row, "Skin").
const DefFileStatementRow* SkinDefinitionTable();

}  // namespace AdvWindow

// The program's skins.
extern AdvWindow::CSkinDatabase g_SkinDatabase;
