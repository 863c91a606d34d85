/*
 * Keeps a set of bits under each name and stores all sets in one CRC-checked block. Set and Test
 * split a bit number into a 32-bit word and a position in it; Set extends the word array through
 * Grow, while Test treats what is not there as unset. Save writes the names in map order, and Load
 * rebuilds the map from them with the same Grow.
 */
#include "Lib/user/SkipText.h"

#include <cstring>
#include <new>

#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"

CBitSwitchDynamic g_ReadTextMemory[READ_TEXT_MEMORY_COUNT];

namespace {

constexpr char kTag[SAVE_TAG_SIZE + 1] = "SWTC";
constexpr DWORD kBitsPerWord = 32;

// Accepts the sizes a set can have: 0, 64 and 128 pass, while 100 and 640064 do not.
bool IsValidWordCount(ULONGLONG words)
{
    return words % BIT_SWITCH_WORD_STEP == 0 && words <= BIT_SWITCH_MAX_WORDS;
}

}  // namespace

HRESULT CBitSwitchDynamic::Grow(std::vector<DWORD>& set, DWORD words)
{
    if (set.size() >= BIT_SWITCH_MAX_WORDS)
        return ReportError(SRC_LOC, E_FAIL);
    // Rounds up to a whole step, so 1 word becomes 64 and 65 become 128. New words are zero and
    // existing bits stay.
    const DWORD rounded = (words + BIT_SWITCH_WORD_STEP - 1) / BIT_SWITCH_WORD_STEP * BIT_SWITCH_WORD_STEP;
    const DWORD target = rounded < BIT_SWITCH_MAX_WORDS ? rounded : BIT_SWITCH_MAX_WORDS;
    if (set.size() >= target)
        return S_OK;
    try {
        set.resize(target, 0);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

HRESULT CBitSwitchDynamic::Set(const char* name, DWORD bit)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (bit >= BIT_SWITCH_MAX_BITS)
        return ReportError(SRC_LOC, E_FAIL);
    auto found = m_sets.find(name);
    const bool created = found == m_sets.end();
    if (created) {
        // The length matters only on creation, since a longer name cannot be in the map. Save
        // relies on this limit when it copies a name into its fixed field.
        if (strnlen(name, BIT_SWITCH_NAME_SIZE + 1) > BIT_SWITCH_NAME_SIZE)
            return ReportError(SRC_LOC, E_INVALIDARG);
        try {
            found = m_sets.emplace(name, std::vector<DWORD>()).first;
        } catch (const std::bad_alloc&) {
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        }
    }
    std::vector<DWORD>& set = found->second;
    const DWORD word = bit / kBitsPerWord;
    if (word >= set.size()) {
        const HRESULT hr = Grow(set, word + 1);
        if (FAILED(hr)) {
            // A name created by this call is taken out again, so a failed Set leaves no empty set
            // behind.
            if (created)
                m_sets.erase(found);
            return hr;
        }
    }
    // Bit 2100 is bit 20 of word 65; a new set would first have grown to 128 words.
    set[word] |= DWORD{1} << (bit % kBitsPerWord);
    return S_OK;
}

bool CBitSwitchDynamic::Test(const char* name, DWORD bit) const
{
    if (!name) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return false;
    }
    const auto found = m_sets.find(name);
    if (found == m_sets.end() || bit / kBitsPerWord >= found->second.size())
        return false;
    return (found->second[bit / kBitsPerWord] >> (bit % kBitsPerWord)) & 1;
}

void CBitSwitchDynamic::Clear()
{
    m_sets.clear();
}

DWORD CBitSwitchDynamic::GetWordCount(const char* name) const
{
    const auto found = name ? m_sets.find(name) : m_sets.end();
    return found == m_sets.end() ? 0 : static_cast<DWORD>(found->second.size());
}

HRESULT CBitSwitchDynamic::Save(HANDLE file) const
{
    CSaveBlockWriter block(file);
    block.Write(kTag, SAVE_TAG_SIZE);
    block.WriteDword(static_cast<DWORD>(m_sets.size()));
    block.WriteCrc();
    for (const auto& [name, set] : m_sets) {
        char field[BIT_SWITCH_NAME_SIZE] = {};
        // A shorter name is padded with zeros; one of 128 bytes fills the field without a
        // terminator, which is why Load measures it with strnlen.
        std::memcpy(field, name.data(), name.size());
        block.Write(field, sizeof field);
        block.WriteDword(static_cast<DWORD>(set.size() * sizeof(DWORD)));
        block.WriteCrc();
        // An empty set ends after its header, with no data and no second CRC; Load skips at the
        // same point.
        if (set.empty())
            continue;
        std::vector<BYTE> words;
        words.reserve(set.size() * sizeof(DWORD));
        for (DWORD word : set)
            AppendLe32(words, word);
        block.Write(words.data(), static_cast<DWORD>(words.size()));
        block.WriteCrc();
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

HRESULT CBitSwitchDynamic::Load(HANDLE file)
{
    Clear();
    CSaveBlockReader block(file);
    block.Expect(kTag, SAVE_TAG_SIZE);
    DWORD count = 0;
    block.ReadDword(&count);
    block.CheckCrc();
    for (DWORD i = 0; i < count && block.Ok(); ++i) {
        char field[BIT_SWITCH_NAME_SIZE];
        DWORD size = 0;
        block.Read(field, sizeof field);
        block.ReadDword(&size);
        block.CheckCrc();
        if (!block.Ok())
            break;
        // Checked before memory is taken for the words, so a damaged size cannot ask for more than
        // 640000 of them.
        if (size % sizeof(DWORD) != 0 || !IsValidWordCount(size / sizeof(DWORD))) {
            block.Damage();
            break;
        }
        const auto [set, inserted] = m_sets.try_emplace(std::string(field, strnlen(field, sizeof field)));
        if (!inserted)
            return ReportError(SRC_LOC, E_FAIL);
        if (size == 0)
            continue;
        const HRESULT hr = Grow(set->second, size / sizeof(DWORD));
        if (FAILED(hr))
            return hr;
        std::vector<BYTE> words(size);
        block.Read(words.data(), size);
        block.CheckCrc();
        if (!block.Ok())
            break;
        // The size was a whole number of steps, so Grow did not round it and the set has exactly
        // as many words as were read.
        for (DWORD w = 0; w < set->second.size(); ++w)
            set->second[w] = LoadLe32(words.data() + w * sizeof(DWORD));
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}
