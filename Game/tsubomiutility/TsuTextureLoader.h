#pragma once
// Many pictures loaded at once by worker jobs, one job per picture, polled
// once a frame: PNG contents of archives (CZpakMulTextureLoader) and pictures
// of ".4ag" containers, loose or inside one archive (CTsu4agMTTextureLoader).
// Adding, starting, polling and clearing run on the main thread.

#include <list>
#include <memory>

#include "Game/tsubomiutility/TsuTexture.h"
#include "Platform/Win32Types.h"

class CPartialFile;

constexpr DWORD TSU_NO_JOB = 0xFFFFFFFF;
constexpr size_t TSU_LOAD_PATH_SIZE = 260;

struct TsuLoadEntry {
    TsuLoadEntry();
    ~TsuLoadEntry();
    TsuLoadEntry(const TsuLoadEntry&) = delete;
    TsuLoadEntry& operator=(const TsuLoadEntry&) = delete;

    TsuTextureSlot slot;
    int done = 0;
    DWORD jobId = TSU_NO_JOB;
    int copyFlag = 0;  // the caller's value; nonzero makes the video copy when polled
    int index = -1;    // content number or picture index; -1 by name
    HANDLE file = INVALID_HANDLE_VALUE;  // a loose file opened for the job
    char path[TSU_LOAD_PATH_SIZE] = {};
    int started = 0;
    std::unique_ptr<CPartialFile> content;
    char name[TSU_LOAD_PATH_SIZE] = {};
};

// Closes the entry's files and releases its textures; its job must be gone.
void TsuReleaseLoadEntry(TsuLoadEntry& entry);

// The state word and the entries both loaders keep.
class CTsuLoadList {
public:
    CTsuLoadList() = default;
    virtual ~CTsuLoadList() = default;
    CTsuLoadList(const CTsuLoadList&) = delete;
    CTsuLoadList& operator=(const CTsuLoadList&) = delete;

    // Cancels every job (waiting for a running one) and closes every open file.
    void CancelAll();
    // 1 once no job runs any more; failed pictures stay not done. A nonzero
    // copy flag makes the video copy when the picture arrives.
    int PollLoad();
    const std::list<std::unique_ptr<TsuLoadEntry>>& Entries() const { return m_entries; }

    int state = 0;

protected:
    // An entry with its system texture, or null (reported) when memory runs out.
    TsuLoadEntry* Append(LPCSTR path, LPCSTR name, int index, int copyFlag);
    void ReleaseAll();

    std::list<std::unique_ptr<TsuLoadEntry>> m_entries;

private:
    void FinishEntry(TsuLoadEntry& entry, DWORD result);
};

class CZpakMulTextureLoader : public CTsuLoadList {
public:
    ~CZpakMulTextureLoader() override;

    HRESULT AddEntry(LPCSTR archivePath, DWORD contentNumber, int copyFlag);
    HRESULT AddEntryByName(LPCSTR archivePath, LPCSTR contentName, int copyFlag);
    // A failure clears the loader, finished entries too.
    HRESULT StartLoad();
    TsuLoadEntry* FindEntry(LPCSTR archivePath, DWORD contentNumber) const;
    TsuLoadEntry* FindEntryByName(LPCSTR archivePath, LPCSTR contentName) const;
    void RemoveEntry(LPCSTR archivePath, LPCSTR contentName);
    void Clear();

private:
    HRESULT StartEntry(TsuLoadEntry& entry);
};

class CTsu4agMTTextureLoader : public CTsuLoadList {
public:
    ~CTsu4agMTTextureLoader() override;

    void ResetState();
    // Empty: loose files under the install folder.
    void SetArchiveName(LPCSTR archiveName);
    LPCSTR GetArchiveName() const { return m_archive; }
    // Loose files: the path gets the install folder, and the picture is looked up at once.
    HRESULT AddEntry(LPCSTR path, LPCSTR pictureName, int userValue);
    TsuLoadEntry* FindEntry(LPCSTR path, LPCSTR pictureName) const;
    HRESULT StartLoad();
    void Clear();

private:
    // False stops the start: a content window could not be made or no job was queued.
    bool StartFromArchive(TsuLoadEntry& entry);
    HRESULT StartLooseFile(TsuLoadEntry& entry);
    void MakeEntryPath(LPCSTR path, char (&out)[TSU_LOAD_PATH_SIZE]) const;

    char m_archive[TSU_LOAD_PATH_SIZE] = {};
};

// The index of the picture whose name's file-name part matches, in a loose file or an open container.
HRESULT TsuFind4agPictureInFile(int* index, LPCSTR path, LPCSTR pictureName);
HRESULT TsuFind4agPictureInContent(int* index, HANDLE file, LPCSTR containerName, LPCSTR pictureName);
// Reads the picture's size, then queues its load into the texture; the job id, or TSU_NO_JOB (reported).
DWORD TsuLoad4agPictureAsync(CSTexture* texture, HANDLE file, LPCSTR containerName, int index, SIZE* size);
