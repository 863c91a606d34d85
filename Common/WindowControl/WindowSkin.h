#pragma once
// The message windows' skins as start-up and shutdown reach them.

#include <atomic>

#include "Lib/app/ThreadWorker.h"
#include "Platform/Win32Types.h"

namespace AdvWindow {
class CSkinImageList;
}

// Reads the skin definition and decodes every image set of "wnd.arc" on the
// worker thread. Answers 0, 2 when cancelled, 13 on a failure, whose HRESULT
// the poller receives.
class CThreadJob_WindowSkinInit final : public IThreadJob {
public:
    DWORD Run(IThreadJobHandlerInterface& handler) override;
    void Cancel() override { m_cancel = 1; }
    HRESULT Describe(char* text, size_t size) const override;

private:
    HRESULT LoadSkins(IThreadJobHandlerInterface& handler);
    static BOOL PollCancel(void* context);

    std::atomic<BYTE> m_cancel{0};
    IThreadJobHandlerInterface* m_handler = nullptr;
};

// Queues the window-skin job unless the skins are loaded already, and stores its id.
HRESULT StartWindowSkinInit(DWORD* jobId);
// Set by the job once every image set is decoded; read after the job is done.
bool AreWindowSkinsLoaded();
// The pictures of an image set; null (reported) for an unknown name or before the job made the lists.
AdvWindow::CSkinImageList* GetSkinImageList(LPCSTR imageSetName);
// Forgets the skins and their pictures.
void ReleaseWindowSkins();
void ReleaseWaitIconTexture();
