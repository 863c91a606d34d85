#pragma once
// Effect-animation files (".eso"): named compositions, each a time line of
// typed commands. The reader finds a file loose beside the data or inside an
// archive, reads it into an EsoFileData and selects one composition.

#include <string>
#include <vector>

#include "Lib/app/BoundedReader.h"
#include "Platform/Win32Types.h"

constexpr int ESO_READERR_NONE = 0;
constexpr int ESO_READERR_OPEN = -1;
constexpr int ESO_READERR_READ = -2;
constexpr int ESO_READERR_TYPENONE = -3;
constexpr int ESO_READERR_MEMORY = -4;
constexpr int ESO_ERROR_SIZENOMATCH = -5;
constexpr int ESO_ERROR_SEEK_OVER = -6;
constexpr int ESO_ERROR_READMEMORY = -7;
constexpr int ESO_ERROR_PARAM_INVALID = -8;
constexpr int ESO_ERROR_FILE_BREAK = -9;
constexpr int ESO_ERROR_NONE_COMP = -10;

constexpr DWORD ESO_MAGIC = 0x004F5345;  // "ESO\0"
constexpr UINT ESO_PREAMBLE_SIZE = 33;
constexpr UINT ESO_COMPOSITION_HEADER_SIZE = 96;
constexpr UINT ESO_COMMAND_HEADER_SIZE = 16;
constexpr UINT ESO_PARAMETER_CAPACITY = 260;
constexpr UINT ESO_NAME_SIZE = 260;
constexpr UINT ESO_COMPOSITION_NAME_SIZE = 64;
constexpr UINT ESO_WORDS_SIZE = 256;
constexpr int ESO_COMMAND_TYPE_LAST = 61;

struct EsoFileHeader {
    DWORD magic;
    DWORD words[4];  // the third must not be 0
    DWORD compositionCount;
};

struct EsoCompositionHeader {
    char name[ESO_COMPOSITION_NAME_SIZE];
    DWORD word;
    DWORD commandCount;
    DWORD words[3];
    float length;  // seconds
    INT width;
    INT height;
};

// One command as held in memory: the header and its parameter block in file order.
struct EsoCommand {
    INT objectId;
    float start;
    INT type;
    float end;
    BYTE parameters[ESO_PARAMETER_CAPACITY];
};

// Word indices of the object set-up block (type 1).
constexpr UINT ESO_SETUP_REFERENCE_OFFSET = 0;
constexpr UINT ESO_SETUP_FRAME_RATE = 1;
constexpr UINT ESO_SETUP_REFERENCE_START = 2;
constexpr UINT ESO_SETUP_REFERENCE_END = 3;
constexpr UINT ESO_SETUP_WIDTH = 5;
constexpr UINT ESO_SETUP_HEIGHT = 6;
constexpr UINT ESO_SETUP_KIND = 7;
constexpr UINT ESO_SETUP_COMPOSITION_INDEX = 8;
constexpr UINT ESO_SETUP_COMPOSITION_NAME = 9;  // 64 bytes
constexpr UINT ESO_SETUP_BLEND_BITS = 25;
constexpr UINT ESO_SETUP_ALPHA = 26;
constexpr UINT ESO_SETUP_RED = 27;
constexpr UINT ESO_SETUP_GREEN = 28;
constexpr UINT ESO_SETUP_BLUE = 29;
constexpr UINT ESO_SETUP_FLAGS = 30;
constexpr INT ESO_KIND_COLOUR_RECTANGLE = 1;
constexpr INT ESO_KIND_COMPOSITION = 7;

// Word indices of the key layouts: each key is its value(s) and five words, so
// the to-value of scalar keys is word 6 and that of vector and curve keys word
// 8; a curve block's handles follow its two keys.
constexpr UINT ESO_KEY_FROM = 0;
constexpr UINT ESO_SCALAR_KEY_TO = 6;
constexpr UINT ESO_VECTOR_KEY_TO = 8;
constexpr UINT ESO_CURVE_OUT_HANDLE = 16;
constexpr UINT ESO_CURVE_IN_HANDLE = 19;

// The parameter words of a command, read little-endian.
INT EsoParamInt(const EsoCommand& command, UINT word);
float EsoParamFloat(const EsoCommand& command, UINT word);
void SetEsoParamInt(EsoCommand& command, UINT word, INT value);
// The parameter bytes from a word on as a zero-terminated text (terminated within the block).
LPCSTR EsoParamText(const EsoCommand& command, UINT word);

// Bytes of a type's parameter block; -1 for a type without one (0, above 61).
int EsoParameterSize(int type);

struct EsoComposition {
    EsoCompositionHeader header;
    std::vector<EsoCommand> commands;
};

struct EsoFileData {
    int selected = -1;  // index into compositions, -1 none
    std::vector<EsoComposition> compositions;
    float position[3] = {};
    float scale[3] = {};
    DWORD startFrame = 0;
    DWORD sectionLength = 0;
    DWORD frameCounter = 0;
    DWORD mirror = 0;
    char name[ESO_NAME_SIZE] = {};
    char searchWords[ESO_WORDS_SIZE] = {};
    char replacementWords[ESO_WORDS_SIZE] = {};
    DWORD markerCountA = 0;
    DWORD markerCountB = 0;

    const EsoComposition* Selected() const { return selected < 0 ? nullptr : &compositions[selected]; }
};

// The slice of a handle an effect file is read from: `size` bytes from the handle's position on.
struct EsoFileReader {
    EsoFileReader(HANDLE handle, ULONGLONG sliceSize) : file(handle), size(sliceSize), bytes(handle, sliceSize) {}

    HANDLE file;
    ULONGLONG size;
    CBoundedReader bytes;
};

int OpenEsoFile(LPCSTR path, EsoFileData* data, LPCSTR compositionName, LPCSTR archiveName);
int ReadEsoFile(EsoFileReader& reader, EsoFileData* data, LPCSTR compositionName);
int ReadEsoCommand(EsoFileReader& reader, const EsoFileData& data, EsoCommand* command);
LPCSTR GetEsoErrorName(int code);
int CountEsoMarkerCommands(EsoFileData* data);
void FreeEsoFileData(EsoFileData* data);

// Rewrites a name field of ESO_NAME_SIZE bytes; 0, or -1 with the text unchanged.
int ReplaceEsoWords(LPSTR text, LPCSTR searchWords, LPCSTR replacementWords);
// Every occurrence, left to right, at character boundaries, continuing after each replacement.
void ReplaceAllText(std::string& text, const std::string& pattern, const std::string& replacement);
// Copies up to the delimiter (or the end), a double-byte character's two bytes
// together, and terminates the copy; the index after the delimiter, or -1 at
// the end of the source or when the token does not fit.
int CopyDbcsToken(LPSTR destination, size_t capacity, LPCSTR source, size_t sourceLength, char delimiter);
