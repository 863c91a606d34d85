// The saved record of a display object: the 137-byte "OBJC" part and one
// "OMod" part with its "Modl" record per attached module.

#include "Common/AdvObject/AdvObject.h"

#include <cstring>
#include <type_traits>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"

namespace AdvObject {

namespace {

// Leads the record and is checked again on load, after the CRC has passed.
constexpr char kObjcTag[] = "OBJC";
constexpr char kModuleTag[] = "OMod";
constexpr BYTE kHighestKind = 'i';

// The fields of the property block in the record's order, with their widths.
template <class Props, class Field>
void ForEachPropertyField(Props& p, Field&& field)
{
    // Saving and loading both walk this list, so its order and widths are the file format: 27
    // fields, 95 bytes. Adding, moving or resizing one changes the layout of existing saves and
    // has to be matched in kObjcRecordSize.
    field(&p.id, 4);
    field(&p.attributes, 4);
    field(&p.position.x, 4);
    field(&p.position.y, 4);
    field(&p.anchor.x, 4);
    field(&p.anchor.y, 4);
    field(&p.anchorOffset.x, 4);
    field(&p.anchorOffset.y, 4);
    field(&p.priority, 4);
    field(&p.size.cx, 4);
    field(&p.size.cy, 4);
    field(&p.clip.left, 4);
    field(&p.clip.top, 4);
    field(&p.clip.right, 4);
    field(&p.clip.bottom, 4);
    field(&p.imageId, 4);
    field(&p.tag, 4);
    field(&p.cellId, 2);
    field(&p.cellPosition.image, 4);
    field(&p.cellPosition.column, 2);
    field(&p.cellPosition.row, 2);
    field(&p.scale.x, 4);
    field(&p.scale.y, 4);
    field(&p.rotation, 2);
    field(&p.opacity, 2);
    field(&p.drawMode, 1);
    field(&p.color, 4);
}

}  // namespace

// The fixed amount per module has to cover what WriteModules puts out besides the module's state,
// beginning with tag, kind letter and CRC word. A change to that layout must be repeated here.
UINT CObject::GetSaveSize() const
{
    UINT size = kObjcRecordSize;
    for (const ModuleList::Node* node = m_idList.First(); node != m_idList.End(); node = node->Next())
        size += node->Value()->GetStateSize() + 25;
    return size;
}

// One module flagged as not saved is enough to keep the whole object out, as is the transient
// attribute or an image id whose picture bank is 0.
bool CObject::IsSaved() const
{
    if ((m_props.attributes & OBJECT_TRANSIENT) || PictureBank(m_props.imageId) == 0)
        return false;
    for (const ModuleList::Node* node = m_idList.First(); node != m_idList.End(); node = node->Next()) {
        if (node->Value()->GetEffectFlags() & MODULE_EFFECT_NOT_SAVED)
            return false;
    }
    return true;
}

// The record is built in a local buffer and copied out in one piece. Fewer than 4 bytes left gives
// E_FAIL, 4 up to one short of the record size gives E_DAMAGED_DATA.
HRESULT CObject::WriteObjcRecord(BYTE** cursor, DWORD* remaining) const
{
    // The whole record must fit before anything is written.
    if (!cursor || !remaining)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (*remaining < 4)
        return ReportError(SRC_LOC, E_FAIL);
    if (*remaining < kObjcRecordSize)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // Zeroed first so that no stray stack bytes reach the save.
    BYTE record[kObjcRecordSize] = {};
    std::memcpy(record, kObjcTag, 4);
    BYTE* out = record + 4;
    ForEachPropertyField(m_props, [&out](const auto* field, UINT size) {
        StoreLeN(out, size, static_cast<DWORD>(*field));
        out += size;
    });
    // A shorter name is padded with zeros; one of full length is stored without a terminator,
    // which ReadObjcRecord makes up for.
    std::strncpy(reinterpret_cast<char*>(out), m_name.c_str(), OBJECT_NAME_LENGTH);
    out += OBJECT_NAME_LENGTH;
    StoreLe32(out, ModuleCount());
    out += 4;
    // The CRC covers everything before it, from the tag to the module count.
    StoreBlockCrc(out, Crc16(record, static_cast<size_t>(out - record), nullptr));
    if (!WriteToMemory(cursor, remaining, record, sizeof record, nullptr))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// Writes the modules in the order of the id list; the count LoadModules needs is not here but in
// the OBJC record, so both must come from the same state of the object.
HRESULT CObject::WriteModules(BYTE** cursor, DWORD* remaining) const
{
    if (!m_manager)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    for (const ModuleList::Node* node = m_idList.First(); node != m_idList.End(); node = node->Next()) {
        const CModule* const module = node->Value();
        BYTE head[5];
        std::memcpy(head, kModuleTag, 4);
        head[4] = module->GetKindLetter();
        WORD crc = 0;
        // The CRC is gathered over the five head bytes alone; WriteRecord gets no part of it.
        if (!WriteToMemory(cursor, remaining, head, sizeof head, &crc))
            return ReportError(SRC_LOC, E_FAIL);
        if (const HRESULT hr = WriteCrcWord(cursor, remaining, crc); FAILED(hr))
            return hr;
        if (const HRESULT hr = module->WriteRecord(cursor, remaining); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// Cursor, remaining size and members change only once the record has passed all checks, so a
// rejected record leaves the object as it was. The module count goes to the caller, who passes it
// on to LoadModules.
HRESULT CObject::ReadObjcRecord(const BYTE** cursor, DWORD* remaining, DWORD* moduleCount)
{
    // The size test comes first because Crc16 reads the full record. Run over data and stored CRC
    // together, the result is 0 for an intact record.
    if (!cursor || !*cursor || !remaining || *remaining < kObjcRecordSize ||
        Crc16(*cursor, kObjcRecordSize, nullptr) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    const BYTE* in = *cursor;
    if (std::memcmp(in, kObjcTag, 4) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    in += 4;
    SObjectProperties props;
    ForEachPropertyField(props, [&in](auto* field, UINT size) {
        *field = static_cast<std::remove_pointer_t<decltype(field)>>(LoadLeN(in, size));
        in += size;
    });
    // One byte more than the field, so a name that fills it still ends in a zero.
    char name[OBJECT_NAME_LENGTH + 1] = {};
    std::memcpy(name, in, OBJECT_NAME_LENGTH);
    in += OBJECT_NAME_LENGTH;
    m_props = props;
    m_name = name;
    if (moduleCount)
        *moduleCount = LoadLe32(in);
    *cursor += kObjcRecordSize;
    *remaining -= kObjcRecordSize;
    return S_OK;
}

// Replaces the current modules with the given number of saved ones. They are deleted before the
// first read, so a failure leaves the object with just the modules loaded up to that point.
HRESULT CObject::LoadModules(const BYTE** cursor, DWORD* remaining, DWORD count)
{
    if (!m_manager)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    DeleteAllModules();
    for (DWORD i = 0; i < count; ++i) {
        BYTE head[kModulePartHead];
        WORD crc = 0;
        if (!ReadFromMemory(cursor, remaining, head, sizeof head, &crc))
            return E_FAIL;
        // The head was read together with its CRC word, hence the comparison with 0. Kind letters
        // up to and including 'i' pass, among them the value 1 of the preset module.
        if (std::memcmp(head, kModuleTag, 4) != 0 || head[4] > kHighestKind || crc != 0)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        CModule* const module = m_manager->CreateModule(head[4]);
        if (!module)
            return ReportError(SRC_LOC, E_FAIL);
        // Until AddModule accepts it the module belongs to this function, so both failure paths
        // have to destroy it.
        if (const HRESULT hr = module->ReadRecord(cursor, remaining); FAILED(hr)) {
            module->Destroy();
            return hr;
        }
        if (!AddModule(module->Id(), module)) {
            module->Destroy();
            return ReportError(SRC_LOC, E_FAIL);
        }
    }
    return S_OK;
}

}  // namespace AdvObject
