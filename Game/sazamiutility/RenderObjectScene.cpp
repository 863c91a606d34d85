/*
 * Loads a scene from a chunk file into materials, texture names, elements, objects, map points,
 * nodes and cameras. OpenChunks lists the top-level chunks and those inside SCEN; Fetch then reads
 * one chunk into memory, a Load method parses it, and BuildDrawList ties objects to elements by
 * name. ReadGeometry and ReadMapAndInfo run these steps in order and, when one fails, empty what
 * they were filling. Objects point into the element array and draw nodes at the objects, so
 * whatever clears one of these arrays first drops the pointers into it.
 */
#include "Game/sazamiutility/RenderObjectScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <new>

#include "Lib/app/BoundedReader.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Four characters for each digest, in index order; the blanks in "OBJ " and "MAP " belong to the
// tags. Index 2 reads characters 8 to 11, ELEM.
constexpr char kDigestOrder[] = "VERASCENELEMOBJ SURFTXTRMAP INFO";
constexpr size_t kMaterialNameBytes = 511;
constexpr size_t kTextureNameBytes = 259;
constexpr size_t kSubsetMaterialBytes = 255;
constexpr size_t kImageNameBytes = 511;

DWORD DigestTag(int index)
{
    return LoadLe32(reinterpret_cast<const BYTE*>(kDigestOrder) + 4 * index);
}

// For log texts only: a 64-bit address loses its upper half, so two objects may show the same
// number.
unsigned Address(const void* target)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(target));
}

// Reads the fields of one payload, never past its end.
class PayloadReader {
public:
    PayloadReader(const BYTE* data, DWORD size) : m_bytes(data, size) {}

    bool U32(DWORD& value) { return SUCCEEDED(m_bytes.ReadDword(&value)); }
    bool Floats(float* out, int count)
    {
        for (int i = 0; i < count; ++i) {
            DWORD bits = 0;
            if (!U32(bits))
                return false;
            std::memcpy(&out[i], &bits, 4);
        }
        return true;
    }
    bool Bytes(DWORD count, const BYTE*& bytes) { return m_bytes.Take(count, &bytes); }
    // A u32 length and that many bytes, cut to `capacity`.
    bool Text(std::string& out, size_t capacity)
    {
        DWORD length = 0;
        const BYTE* bytes = nullptr;
        if (!U32(length) || !Bytes(length, bytes))
            return false;
        // The whole length has been taken from the payload even when the text is cut, so that the
        // next field is read from its right place: of 300 bytes with a capacity of 259 the reader
        // passes all 300.
        out.assign(reinterpret_cast<const char*>(bytes), std::min<size_t>(length, capacity));
        // A name ends at its first terminator, as the text it is.
        out.resize(std::strlen(out.c_str()));
        return true;
    }
    bool Commands(std::vector<SceneCommand>& out)
    {
        DWORD count = 0;
        // The count is held against the bytes left before anything is allocated, so an oversized
        // count fails here. This also guarantees the 40 bytes each command reads below, four u32
        // and six floats, which is why those reads go unchecked.
        if (!U32(count) || count > Left() / sizeof(SceneCommand))
            return false;
        out.resize(count);
        for (SceneCommand& command : out) {
            DWORD fields[4];
            for (DWORD& field : fields)
                U32(field);
            command = SceneCommand{fields[0], fields[1], fields[2], fields[3], {}};
            Floats(command.parameters, 6);
        }
        return true;
    }
    const BYTE* Here() const { return m_bytes.Here(); }
    DWORD Left() const { return static_cast<DWORD>(m_bytes.Left()); }

private:
    CBoundedReader m_bytes;
};

// Lists the sub-chunks of what is left of a payload; nothing left is an empty list.
bool ParseRest(CMMChankCheck& list, const PayloadReader& reader)
{
    // A ParseMemory result of 0 is success. The reader must stand behind the last plain field, as
    // whatever follows is taken for chunks.
    list.Clear();
    return reader.Left() == 0 || list.ParseMemory(reader.Here(), reader.Left()) == 0;
}

// FindNext goes on from a position kept in the list, so counting moves it: count before starting a
// loop over the same list, not inside one.
size_t CountOf(CMMChankCheck& list, DWORD tag)
{
    size_t count = 0;
    for (const SChankEntry* entry = list.FindFirst(tag); entry; entry = list.FindNext(tag))
        ++count;
    return count;
}

// Up to `channels` SCPT scripts of a sub-chunk list, each handed to `install` with its channel.
template <typename Install>
bool LoadScripts(CMMChankCheck& list, DWORD channels, Install install)
{
    // The channel is the script's place among the SCPT chunks. Scripts past `channels` are
    // ignored, and channels without a script are not handed to `install`.
    DWORD channel = 0;
    for (const SChankEntry* entry = list.FindFirst(ChankTag("SCPT")); entry && channel < channels;
         entry = list.FindNext(ChankTag("SCPT")), ++channel) {
        PayloadReader reader(list.GetData(entry), entry->PayloadSize());
        std::vector<SceneCommand> commands;
        if (!reader.Commands(commands) ||
            !install(channel, static_cast<DWORD>(commands.size()), commands.empty() ? nullptr : commands.data()))
            return false;
    }
    return true;
}

// Bytes past `capacity` are dropped, and a shorter `size` leaves the end of the block as the
// caller set it up.
void CopyBlock(BYTE* block, size_t capacity, const BYTE* data, DWORD size)
{
    std::memcpy(block, data, std::min<size_t>(capacity, size));
}

}  // namespace

// Users go before what they point to: draw nodes and objects, then elements, then the materials
// their subsets refer to.
CRenderObjectScene::~CRenderObjectScene()
{
    DestroyObjects();
    DestroyElements();
    ClearMaterials(materials);
    ClearTextureNames(textureNames);
    DestroyMapPoints();
    DestroyCameras();
    ResetFile();
}

// Level 0 marks a start, 1 a single item and 2 the end of a load, be it completed, skipped or
// failed, so level 2 alone does not tell an error.
void CRenderObjectScene::Log(int level, int item, int count, const char* format, ...) const
{
    if (!m_sink)
        return;
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    FormatReportText(text, sizeof text, format, arguments);
    va_end(arguments);
    m_sink(level, text, item, count);
}

// Forgets the handle without closing it here, and leaves m_version as it is; OpenChunks sets that
// back itself. What has been loaded from the file stays.
void CRenderObjectScene::ResetFile()
{
    m_top.Clear();
    m_scen.Clear();
    m_file = INVALID_HANDLE_VALUE;
    m_length = 0;
    std::memset(m_digests, 0, sizeof m_digests);
    std::fill(std::begin(m_digestPresent), std::end(m_digestPresent), false);
}

int CRenderObjectScene::OpenChunks(HANDLE file, DWORD length)
{
    ResetFile();
    m_version = 0;
    m_file = file;
    m_length = length;
    if (file == INVALID_HANDLE_VALUE || m_top.ParseFile(file, length) != 0) {
        ResetFile();
        return 0;
    }
    // Without a readable VERA chunk the version stays 0, which counts as one of the old files with
    // the 32-byte prefix. Offset 8 of a chunk is where its payload starts.
    const SChankEntry* vera = m_top.FindFirst(ChankTag("VERA"));
    BYTE word[4];
    DWORD read = 0;
    if (vera && vera->PayloadSize() >= 4 && m_top.SeekData(vera, 8) != INVALID_HANDLE_VALUE &&
        ReadFile(file, word, 4, &read, nullptr) && read == 4)
        m_version = LoadLe32(word);

    if (const SChankEntry* md5 = m_top.FindFirst(ChankTag("MD5 "))) {
        CMMChankList digests;
        if (m_top.SeekData(md5, 8) != INVALID_HANDLE_VALUE && digests.ParseFile(file, md5->PayloadSize()) == 0) {
            for (int index = 0; index < kSceneDigestCount; ++index) {
                const SChankEntry* entry = digests.FindFirst(DigestTag(index));
                // A digest shorter than its 32 characters is no digest.
                if (!entry || entry->PayloadSize() < 32)
                    continue;
                if (digests.SeekData(entry, 8) == INVALID_HANDLE_VALUE ||
                    !ReadFile(file, m_digests[index], 32, &read, nullptr) || read == 0)
                    break;
                m_digestPresent[index] = read == 32;
            }
        }
    }

    const SChankEntry* scen = m_top.FindFirst(ChankTag("SCEN"));
    const DWORD skip = m_version <= kSceneVersionWithPrefix ? 32 : 0;
    // The size is compared with the prefix first, so the subtraction cannot wrap. An old SCEN
    // payload of 1000 bytes is parsed from offset 40 of the chunk, 968 bytes long.
    if (!scen || scen->PayloadSize() < skip || m_top.SeekData(scen, 8 + skip) == INVALID_HANDLE_VALUE ||
        m_scen.ParseFile(file, scen->PayloadSize() - skip) != 0) {
        ResetFile();
        return 0;
    }
    return 1;
}

// The top level wins over SCEN when both have the tag. `owner` is the list that has to do the
// seeking for the returned entry; it has no use when the result is null.
const SChankEntry* CRenderObjectScene::Find(DWORD tag, CMMChankList*& owner)
{
    owner = &m_top;
    if (const SChankEntry* entry = m_top.FindFirst(tag))
        return entry;
    owner = &m_scen;
    return m_scen.FindFirst(tag);
}

int CRenderObjectScene::LoadChunk(CMMChankCheck& list, DWORD tag)
{
    list.Clear();
    CMMChankList* owner = nullptr;
    const SChankEntry* entry = m_file == INVALID_HANDLE_VALUE ? nullptr : Find(tag, owner);
    if (!entry)
        return 0;
    // Offset 0 is the chunk's own header: ReadChunk gets the chunk whole, so that `list` holds it
    // as an entry and the Load methods find it by its tag.
    const HANDLE file = owner->SeekData(entry, 0);
    return file != INVALID_HANDLE_VALUE && list.ReadChunk(file, entry->length) == 0 ? 1 : 0;
}

int CRenderObjectScene::GetDigest(int index, char* text, size_t capacity) const
{
    if (m_file == INVALID_HANDLE_VALUE || index < 0 || index >= kSceneDigestCount || !m_digestPresent[index] ||
        !text || capacity == 0)
        return 0;
    const size_t length = std::min<size_t>(32, capacity - 1);
    std::memcpy(text, m_digests[index], length);
    text[length] = '\0';
    return 1;
}

// Hashes the payload of the first chunk in `list`, without its header, and compares the hex text
// exactly. `index` must be that chunk's place in kDigestOrder, which is not checked here. A
// missing digest gives 0 just as a mismatch does.
int CRenderObjectScene::CheckChunkDigest(int index, CMMChankCheck& list) const
{
    char stored[33];
    const SChankEntry* entry = list.Entries().empty() ? nullptr : &list.Entries().front();
    if (!m_top.Has(ChankTag("MD5 ")) || !entry || !GetDigest(index, stored, sizeof stored))
        return 0;
    CMD5 md5;
    if (entry->PayloadSize() && !md5.Update(list.GetData(entry), entry->PayloadSize()))
        return 0;
    return std::strcmp(md5.GetHexDigest(), stored) == 0 ? 1 : 0;
}

// Common start of the loaders whose payload is a u32 count followed by chunks. 1 means that `subs`
// is ready to be walked, 0 that the count is 0, and -1 a failure; the callers turn 0 into success,
// since a scene may lack such items.
int CRenderObjectScene::OpenCounted(CMMChankCheck& list, DWORD tag, const char* name, unsigned address,
                                    const char* what, bool announce, const char* parsed, DWORD& count,
                                    CMMChankCheck& subs) const
{
    Log(0, 0, 0, "%s - [0x%08X] 実行開始", name, address);
    const SChankEntry* entry = list.FindFirst(tag);
    PayloadReader reader(list.GetData(entry), entry ? entry->PayloadSize() : 0);
    if (!entry || !reader.U32(count)) {
        Log(2, 0, 0, "%s - [0x%08X] チャンクのメモリシークに失敗", name, address);
        return -1;
    }
    if (count == 0) {
        Log(2, 0, 0, "%s - [0x%08X] ロードする%sがありません。処理はスキップされました。", name, address, what);
        return 0;
    }
    if (announce)
        Log(0, 0, static_cast<int>(count), "%s - [0x%08X] - %sのロードを開始。 ロード対象 = %d", name, address, what,
            static_cast<int>(count));
    if (!ParseRest(subs, reader)) {
        Log(2, 0, 0, "%s - [0x%08X] - %sの解析に失敗", name, address, parsed);
        return -1;
    }
    return 1;
}

// A null target means the scene's own map. Materials added before a failure stay in the map;
// clearing it is up to the caller, as ReadGeometry does.
int CRenderObjectScene::LoadMaterial(CMMChankCheck& list, SceneMaterialMap* target)
{
    static const char kName[] = "CRenderObjectScene::LoadMaterial";
    SceneMaterialMap& map = target ? *target : materials;
    const unsigned address = Address(&map);
    DWORD count = 0;
    CMMChankCheck subs;
    const int opened = OpenCounted(list, ChankTag("SURF"), kName, address, "マテリアル", true, "サブチャンク", count, subs);
    if (opened != 1)
        return opened == 0 ? 1 : 0;
    int item = 0;
    // The loop goes by the MTRL chunks there are; the stored count only serves the log.
    for (const SChankEntry* mtrl = subs.FindFirst(ChankTag("MTRL")); mtrl;
         mtrl = subs.FindNext(ChankTag("MTRL")), ++item) {
        PayloadReader fields(subs.GetData(mtrl), mtrl->PayloadSize());
        std::string name;
        std::string textures[2];
        DWORD flags = 0;
        float colours[17];
        if (!fields.Text(name, kMaterialNameBytes) || !fields.U32(flags) || !fields.Floats(colours, 17) ||
            !fields.Text(textures[0], kTextureNameBytes) || !fields.Text(textures[1], kTextureNameBytes)) {
            Log(2, item, static_cast<int>(count), "%s - [0x%08X] - サブチャンクの解析に失敗", kName, address);
            return 0;
        }
        // Diffuse, ambient, specular and emissive as RGBA, then the power.
        D3DMATERIAL9 material{};
        D3DCOLORVALUE* const slots[] = {&material.Diffuse, &material.Ambient, &material.Specular, &material.Emissive};
        // Colour i begins at float 4 * i, so emissive takes 12 to 15 and 16 is left for the power.
        for (int i = 0; i < 4; ++i)
            *slots[i] = {colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], colours[i * 4 + 3]};
        material.Power = colours[16];
        const LPCSTR first = textures[0].empty() ? nullptr : textures[0].c_str();
        const LPCSTR second = textures[1].empty() ? nullptr : textures[1].c_str();
        if (!AddMaterial(map, name.c_str(), flags, material, first, second))
            return 0;
        Log(1, item, static_cast<int>(count), "%s - [0x%08X] - [%2d/%2d] %s - ( img1 = %s ) / ( img2 = %s )", kName,
            address, item, static_cast<int>(count), name.c_str(), first ? first : "NULL", second ? second : "NULL");
    }
    Log(2, item, static_cast<int>(count), "%s - [0x%08X] - マテリアルのロードを完了しました。 ロード対象 = %d", kName,
        address, static_cast<int>(count));
    return 1;
}

int CRenderObjectScene::LoadTexture(CMMChankCheck& list, SceneTextureNameList* target)
{
    static const char kName[] = "CRenderObjectScene::LoadTexture";
    SceneTextureNameList& names = target ? *target : textureNames;
    const unsigned address = Address(&names);
    DWORD count = 0;
    CMMChankCheck subs;
    const int opened = OpenCounted(list, ChankTag("TXTR"), kName, address, "テクスチャ", true, "チャンク", count, subs);
    if (opened != 1)
        return opened == 0 ? 1 : 0;
    int item = 0;
    for (const SChankEntry* image = subs.FindFirst(ChankTag("IMG ")); image;
         image = subs.FindNext(ChankTag("IMG ")), ++item) {
        // An IMG payload is the name alone, with no length ahead of it: the chunk's size is the
        // length.
        std::string name(reinterpret_cast<const char*>(subs.GetData(image)),
                         std::min<size_t>(image->PayloadSize(), kImageNameBytes));
        name.resize(std::strlen(name.c_str()));
        if (!AddTextureName(names, name.c_str(), nullptr))
            return 0;
        Log(1, item, static_cast<int>(count), "%s - [0x%08X] - [%2d/%2d] %s", kName, address, item,
            static_cast<int>(count), name.c_str());
    }
    Log(2, item, static_cast<int>(count), "%s - [0x%08X] - テクスチャのロードを完了しました。 ロード対象 = %d", kName,
        address, static_cast<int>(count));
    return 1;
}

// Fills the array anew, and leaves it empty when a chunk is unsound. The materials have to be
// loaded before, because the subsets look theirs up by name here and get the default one
// otherwise. Without a device the chunks are still checked, but no vertices or triangles are kept.
int CRenderObjectScene::LoadElement(IDirect3DDevice9* device, CMMChankCheck& list,
                                    std::vector<CRenderElementEx>* target, SceneMaterialMap* materialMap)
{
    static const char kName[] = "CRenderObjectScene::LoadElement";
    std::vector<CRenderElementEx>& array = target ? *target : elements;
    const unsigned address = Address(&array);
    if (&array == &elements) {
        // The objects must not keep elements that go now.
        drawList.clear();
        for (CReanderSet& object : objects)
            object.element = nullptr;
    }
    array.clear();
    DWORD count = 0;
    CMMChankCheck subs;
    const int opened = OpenCounted(list, ChankTag("ELEM"), kName, address, "エレメント", true, "チャンク", count, subs);
    if (opened != 1)
        return opened == 0 ? 1 : 0;
    try {
        // No more elements than the MESH chunks present can fill.
        array.resize(std::min<size_t>(count, CountOf(subs, ChankTag("MESH"))));
    } catch (const std::bad_alloc&) {
        Log(2, 0, 0, "%s - [0x%08X] - エレメントメモリの確保に失敗", kName, address);
        return 0;
    }
    size_t item = 0;
    for (const SChankEntry* mesh = subs.FindFirst(ChankTag("MESH")); mesh && item < array.size();
         mesh = subs.FindNext(ChankTag("MESH")), ++item) {
        PayloadReader fields(subs.GetData(mesh), mesh->PayloadSize());
        std::string name;
        DWORD fvf = 0;
        DWORD vertexBytes = 0;
        const BYTE* vertices = nullptr;
        DWORD subsetCount = 0;
        bool sound = fields.Text(name, kRenderElementNameBytes) && fields.U32(fvf) && fields.U32(vertexBytes) &&
                     fields.Bytes(vertexBytes, vertices) && fields.U32(subsetCount);
        // The test below asks for a size other than 0 ahead of the remainder. With 32-byte
        // vertices, 960 bytes make 30 vertices, while 970 are refused.
        const UINT vertexSize = D3DXGetFVFVertexSize(fvf);
        // Every subset needs at least its INDX header.
        sound = sound && (fvf & D3DFVF_POSITION_MASK) != 0 && vertexSize != 0 && vertexBytes % vertexSize == 0 &&
                subsetCount <= fields.Left() / 8 && subsetCount <= 0x7FFFFFFF;
        CRenderElementEx& element = array[item];
        const DWORD vertexCount = sound ? vertexBytes / vertexSize : 0;
        if (sound) {
            element.SetName(name.c_str());
            sound = element.Prepare(static_cast<int>(subsetCount), fvf, D3DFMT_INDEX16) &&
                    element.SetVertices(device, vertexCount, device ? vertices : nullptr);
        }
        if (sound)
            Log(1, static_cast<int>(item), static_cast<int>(count),
                "%s - [0x%08X] - [%2d/%2d] %s - FVF = 0x%08X, VertexNum = %d, Subset = %d, ", kName, address,
                static_cast<int>(item), static_cast<int>(count), element.Name().c_str(), fvf,
                static_cast<int>(vertexCount), static_cast<int>(subsetCount));
        if (!sound ||
            !LoadElement_IDX(device, element, fields.Here(), fields.Left(), vertexCount, materialMap)) {
            Log(2, static_cast<int>(item), static_cast<int>(count), "%s - [0x%08X] - チャンクの解析に失敗", kName,
                address);
            array.clear();
            return 0;
        }
    }
    Log(2, static_cast<int>(item), static_cast<int>(count),
        "%s - [0x%08X] - エレメントのロードを完了しました。 ロード対象 = %d", kName, address, static_cast<int>(count));
    return 1;
}

// `vertexCount` is passed in because the element's own count is 0 when it was loaded without a
// device, and the indices are checked all the same. Subsets without an INDX chunk stay as Prepare
// made them; chunks beyond the prepared subsets are ignored.
int CRenderObjectScene::LoadElement_IDX(IDirect3DDevice9* device, CRenderElementEx& element, const BYTE* data,
                                        DWORD size, DWORD vertexCount, SceneMaterialMap* materialMap)
{
    static const char kName[] = "CRenderObjectScene::LoadElement_IDX";
    CMMChankCheck subs;
    if (!ParseRest(subs, PayloadReader(data, size)))
        return 0;
    const DWORD subsetCount = static_cast<DWORD>(element.Subsets().size());
    DWORD subset = 0;
    for (const SChankEntry* indx = subs.FindFirst(ChankTag("INDX")); indx && subset < subsetCount;
         indx = subs.FindNext(ChankTag("INDX")), ++subset) {
        PayloadReader fields(subs.GetData(indx), indx->PayloadSize());
        std::string material;
        DWORD indexBytes = 0;
        const BYTE* bytes = nullptr;
        if (!fields.Text(material, kSubsetMaterialBytes) || !fields.U32(indexBytes) ||
            !fields.Bytes(indexBytes, bytes))
            return 0;
        // Three 16-bit indices make a triangle, and a remainder is dropped: 20 bytes give 3
        // triangles and 9 indices.
        const DWORD triangles = indexBytes / 6;
        std::vector<WORD> indices(static_cast<size_t>(triangles) * 3);
        for (size_t i = 0; i < indices.size(); ++i) {
            indices[i] = LoadLe16(bytes + 2 * i);
            // An index past the vertices would make the draw read past the vertex buffer.
            if (indices[i] >= vertexCount)
                return 0;
        }
        if (!element.SetSubset(device, subset, triangles, device && !indices.empty() ? indices.data() : nullptr,
                               material.empty() ? nullptr : material.c_str(), materialMap ? materialMap : &materials))
            return 0;
        Log(1, static_cast<int>(subset), static_cast<int>(subsetCount), "%s - [0x%08X] - [%2d/%2d] - IndexNum = %d, %s",
            kName, Address(&element), static_cast<int>(subset), static_cast<int>(subsetCount),
            static_cast<int>(indices.size()), material.c_str());
        CMMChankCheck scripts;
        if (!ParseRest(scripts, fields) ||
            !LoadScripts(scripts, 2, [&](DWORD channel, DWORD count, const SceneCommand* commands) {
                return element.SetSubsetScript(subset, channel, count, commands) != 0;
            }))
            return 0;
    }
    return 1;
}

// Draw nodes hold pointers to the objects, so the draw list goes before the array does.
// BuildDrawList has to run afterwards to give the new objects their elements.
int CRenderObjectScene::LoadObject(CMMChankCheck& list, std::vector<CReanderSet>* target)
{
    static const char kName[] = "CRenderObjectScene::LoadObject";
    std::vector<CReanderSet>& array = target ? *target : objects;
    const unsigned address = Address(&array);
    if (&array == &objects)
        drawList.clear();
    array.clear();
    DWORD count = 0;
    CMMChankCheck subs;
    const int opened = OpenCounted(list, ChankTag("OBJ "), kName, address, "オブジェクト", false, "チャンク", count, subs);
    if (opened != 1)
        return opened == 0 ? 1 : 0;
    try {
        array.resize(std::min<size_t>(count, CountOf(subs, ChankTag("OBJS"))));
    } catch (const std::bad_alloc&) {
        Log(2, 0, 0, "%s - [0x%08X] エレメントメモリの確保に失敗", kName, address);
        return 0;
    }
    size_t item = 0;
    for (const SChankEntry* objs = subs.FindFirst(ChankTag("OBJS")); objs && item < array.size();
         objs = subs.FindNext(ChankTag("OBJS")), ++item) {
        PayloadReader fields(subs.GetData(objs), objs->PayloadSize());
        CReanderSet& object = array[item];
        std::string name;
        DWORD priority = 0;
        float transform[9];
        CMMChankCheck scripts;
        // The fields are read in file order, as && runs from left to right; the scripts can only
        // be listed once the reader has passed the transform.
        const bool sound =
            fields.Text(name, kReanderSetNameBytes) && fields.U32(priority) && fields.U32(object.drawFlags) &&
            fields.Floats(transform, 9) && ParseRest(scripts, fields) &&
            LoadScripts(scripts, 3, [&](DWORD channel, DWORD commandCount, const SceneCommand* commands) {
                return object.SetObjectMotion(channel, commandCount, commands) != 0;
            });
        if (!sound) {
            Log(2, static_cast<int>(item), static_cast<int>(count), "%s - [0x%08X] - チャンクの解析に失敗", kName,
                address);
            array.clear();
            return 0;
        }
        object.SetName(name.c_str());
        object.priority = static_cast<int>(priority);
        object.initial.position = D3DXVECTOR3(transform[0], transform[1], transform[2]);
        object.initial.rotation = D3DXVECTOR3(transform[3], transform[4], transform[5]);
        object.initial.scale = D3DXVECTOR3(transform[6], transform[7], transform[8]);
        object.current = object.initial;
        Log(1, static_cast<int>(item), static_cast<int>(count),
            "%s - [0x%08X] - [%2d/%2d] %s - Prio. %d, Pos (%7.2f, %7.2f, %7.2f), Rot (%7.2f, %7.2f, %7.2f), scale "
            "(%7.2f, %7.2f, %7.2f)",
            kName, address, static_cast<int>(item), static_cast<int>(count), object.name.c_str(), object.priority,
            transform[0], transform[1], transform[2], transform[3], transform[4], transform[5], transform[6],
            transform[7], transform[8]);
    }
    return 1;
}

// Points are appended, so a second call adds to the first; ReadMapAndInfo empties the list
// beforehand and again after a failure.
int CRenderObjectScene::LoadPoints(CMMChankCheck& list)
{
    for (const SChankEntry* pont = list.FindFirst(ChankTag("PONT")); pont; pont = list.FindNext(ChankTag("PONT"))) {
        CMMChankCheck fields;
        if (!ParseRest(fields, PayloadReader(list.GetData(pont), pont->PayloadSize())))
            return 0;
        ScenePoint point;
        // The fields may come in any order, and one that is missing leaves what ScenePoint starts
        // with. Chunks with other tags are passed over.
        for (const SChankEntry& field : fields.Entries()) {
            const BYTE* data = fields.GetData(&field);
            const DWORD size = field.PayloadSize();
            if (field.tag == ChankTag("NAME"))
                point.name.assign(reinterpret_cast<const char*>(data), size);
            else if (field.tag == ChankTag("STAT"))
                CopyBlock(point.stat, sizeof point.stat, data, size);
            else if (field.tag == ChankTag("PRM1"))
                CopyBlock(point.param1, sizeof point.param1, data, size);
            else if (field.tag == ChankTag("PRM2"))
                CopyBlock(point.param2, sizeof point.param2, data, size);
            else if (field.tag == ChankTag("POS "))
                CopyBlock(reinterpret_cast<BYTE*>(point.position), sizeof point.position, data, size);
        }
        point.name.resize(std::strlen(point.name.c_str()));
        points.push_back(std::move(point));
    }
    return 1;
}

int CRenderObjectScene::LoadNodes(CMMChankCheck& list)
{
    for (const SChankEntry* entry = list.FindFirst(ChankTag("NODE")); entry; entry = list.FindNext(ChankTag("NODE"))) {
        CMMChankCheck fields;
        if (!ParseRest(fields, PayloadReader(list.GetData(entry), entry->PayloadSize())))
            return 0;
        SceneNode node;
        // LINE may stand before STAT, so its place is only noted here and the entries are copied
        // once all fields are seen.
        DWORD lineEntries = 0;
        const BYTE* lines = nullptr;
        for (const SChankEntry& field : fields.Entries()) {
            if (field.tag == ChankTag("STAT")) {
                BYTE stat[16] = {};
                CopyBlock(stat, sizeof stat, fields.GetData(&field), field.PayloadSize());
                for (int i = 0; i < 4; ++i)
                    node.stat[i] = LoadLe32(stat + 4 * i);
            } else if (field.tag == ChankTag("LINE")) {
                lines = fields.GetData(&field);
                lineEntries = field.PayloadSize() / 12;
            }
        }
        // The stored count is the number of entries kept, so that no reader goes past them.
        const DWORD kept = std::min<DWORD>({node.stat[3], lineEntries, 8});
        for (DWORD i = 0; i < kept; ++i)
            std::memcpy(node.lines[i].bytes, lines + 12 * i, 12);
        node.stat[3] = kept;
        nodes.push_back(node);
    }
    return 1;
}

int CRenderObjectScene::LoadInfo(CMMChankCheck& list)
{
    for (const SChankEntry& entry : list.Entries()) {
        PayloadReader fields(list.GetData(&entry), entry.PayloadSize());
        if (entry.tag == ChankTag("PROJ")) {
            // Reset first, so a payload shorter than the block leaves nothing of an earlier
            // projection. PROJ alone sets infoRead; cameras do not.
            projection = SceneProjection{};
            CopyBlock(projection.bytes, sizeof projection.bytes, fields.Here(), fields.Left());
            infoRead = true;
        } else if (entry.tag == ChankTag("CAM ")) {
            SceneCamera camera;
            DWORD nameLength = 0;
            const BYTE* name = nullptr;
            // The command lists lie between and after the float triples and carry their own
            // counts, so each has to be read to find what follows.
            if (!fields.U32(nameLength) || !fields.Bytes(nameLength, name) || !fields.Floats(camera.first, 3) ||
                !fields.Commands(camera.firstCommands) || !fields.Floats(camera.second, 3) ||
                !fields.Commands(camera.secondCommands))
                return 0;
            camera.name.assign(reinterpret_cast<const char*>(name), nameLength);
            camera.name.resize(std::strlen(camera.name.c_str()));
            cameras.push_back(std::move(camera));
        }
    }
    return 1;
}

// The nodes and object.element are plain pointers into `objects` and `elements`; after adding to
// or resizing either array this has to run again. An object without a matching element still gets
// a node, with a null element.
int CRenderObjectScene::BuildDrawList()
{
    drawList.clear();
    if (objects.empty() || elements.empty())
        return 1;
    for (CReanderSet& object : objects) {
        const auto match = std::find_if(elements.begin(), elements.end(), [&](const CRenderElementEx& element) {
            return element.Name() == object.name;
        });
        object.element = match == elements.end() ? nullptr : &*match;
        object.sharedElement = 0;
        // The object itself is not in the list yet, so a hit is an earlier one with the same
        // element. With three objects on one element the first stays at 0 until the second marks
        // both, and the third marks itself and both again.
        for (const SceneDrawNode& node : drawList) {
            if (object.element && node.object->element == object.element)
                node.object->sharedElement = object.sharedElement = 1;
        }
        AppendDrawNode(drawList, &object);
    }
    SortDrawList(drawList);
    return 1;
}

void CRenderObjectScene::DestroyObjects()
{
    drawList.clear();
    objects.clear();
}

// The draw list may stay, since its nodes point at objects; those only lose their element.
void CRenderObjectScene::DestroyElements()
{
    for (CReanderSet& object : objects)
        object.element = nullptr;
    elements.clear();
}

void CRenderObjectScene::DestroyMapPoints()
{
    points.clear();
    nodes.clear();
}

void CRenderObjectScene::DestroyCameras()
{
    cameras.clear();
    projection = SceneProjection{};
    infoRead = false;
}

// INVALID_HANDLE_VALUE means going on with the file already open. A handle given while a file is
// open is refused, so the old file has to be reset first.
bool CRenderObjectScene::OpenIfGiven(HANDLE file, DWORD length)
{
    if (file == INVALID_HANDLE_VALUE)
        return m_file != INVALID_HANDLE_VALUE;
    return m_file == INVALID_HANDLE_VALUE && OpenChunks(file, length);
}

// The result is -1 for a chunk the file does not have, 0 for one that cannot be read and 1 for one
// now in `list`. The callers accept -1, so the chunks they ask for are optional.
int CRenderObjectScene::Fetch(CMMChankCheck& list, DWORD tag)
{
    CMMChankList* owner = nullptr;
    if (!Find(tag, owner))
        return -1;
    return LoadChunk(list, tag);
}

// All or nothing: the old geometry goes first, and a failure at any step drops what was loaded.
// Map points and cameras are not touched.
int CRenderObjectScene::ReadGeometry(IDirect3DDevice9* device, HANDLE file, DWORD length)
{
    if (!OpenIfGiven(file, length))
        return 0;
    const auto drop = [this] {
        DestroyObjects();
        DestroyElements();
        ClearMaterials(materials);
        ClearTextureNames(textureNames);
    };
    drop();
    CMMChankCheck list;
    int found = Fetch(list, ChankTag("SURF"));
    bool sound = found == -1 || (found == 1 && LoadMaterial(list, nullptr));
    found = Fetch(list, ChankTag("TXTR"));
    sound = sound && (found == -1 || (found == 1 && LoadTexture(list, nullptr)));
    found = Fetch(list, ChankTag("ELEM"));
    sound = sound && (found == -1 || (found == 1 && LoadElement(device, list, nullptr, nullptr)));
    // Without elements the objects are not even fetched, and BuildDrawList leaves an empty list.
    if (sound && !elements.empty()) {
        found = Fetch(list, ChankTag("OBJ "));
        sound = found == -1 || (found == 1 && LoadObject(list, nullptr));
    }
    if (!sound || !BuildDrawList()) {
        drop();
        return 0;
    }
    return 1;
}

int CRenderObjectScene::ReadMapAndInfo(HANDLE file, DWORD length)
{
    if (!OpenIfGiven(file, length))
        return 0;
    DestroyMapPoints();
    DestroyCameras();
    CMMChankCheck list;
    CMMChankCheck subs;
    int found = Fetch(list, ChankTag("MAP "));
    bool sound = found != 0;
    // MAP carries a 32-byte prefix in the same versions as SCEN, INFO none. Points and nodes lie
    // side by side in one list, which each loader walks for its own tag.
    if (found == 1)
        sound = ParsePayload(list, m_version <= kSceneVersionWithPrefix ? 32 : 0, subs) && LoadPoints(subs) &&
                LoadNodes(subs);
    // After a failed MAP `found` becomes 0, which keeps `sound` false below without reading INFO.
    found = sound ? Fetch(list, ChankTag("INFO")) : 0;
    if (found == 1)
        sound = ParsePayload(list, 0, subs) && LoadInfo(subs);
    else
        sound = sound && found == -1;
    if (!sound) {
        DestroyMapPoints();
        DestroyCameras();
        return 0;
    }
    return 1;
}

// A payload shorter than the prefix fails; one of exactly that size gives an empty list, which is
// success.
bool CRenderObjectScene::ParsePayload(const CMMChankCheck& list, DWORD skip, CMMChankCheck& subs)
{
    const SChankEntry* entry = list.Entries().empty() ? nullptr : &list.Entries().front();
    PayloadReader reader(list.GetData(entry), entry ? entry->PayloadSize() : 0);
    const BYTE* skipped = nullptr;
    return entry && reader.Bytes(skip, skipped) && ParseRest(subs, reader);
}
