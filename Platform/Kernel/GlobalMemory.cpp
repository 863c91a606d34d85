/*
 * Keeps each global block in a process-wide table whose key, the handle, is the address of the
 * block's own record. GlobalAlloc adds an entry, GlobalFree erases it, and the calls between them
 * look the handle up first. One mutex guards the table and the lock counts, but not the bytes that
 * callers reach through a locked pointer.
 */
#include "Platform/Kernel/GlobalMemory.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "Platform/Kernel/Kernel.h"

namespace {

struct Block {
    // Not resized after GlobalAlloc, so the pointer from GlobalLock stays valid until GlobalFree.
    std::vector<BYTE> bytes;
    UINT locks = 0;
};

// Handles are checked against the live blocks, so a stale one fails instead of reaching freed memory.
struct Blocks {
    std::mutex lock;
    std::unordered_map<HGLOBAL, std::unique_ptr<Block>> live;
};

Blocks& LiveBlocks()
{
    static Blocks blocks;
    return blocks;
}

// The caller must hold the table's lock, and may use the result only while holding it.
Block* Find(Blocks& blocks, HGLOBAL memory)
{
    const auto found = blocks.live.find(memory);
    if (found == blocks.live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

// What `use` answers for the live block, under the lock; `failed` for a handle that is not one.
template <class Result, class Use>
Result OnBlock(HGLOBAL memory, Result failed, Use use)
{
    Blocks& blocks = LiveBlocks();
    const std::lock_guard guard(blocks.lock);
    Block* const block = Find(blocks, memory);
    return block ? use(*block) : failed;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    std::unique_ptr<Block> block(new (std::nothrow) Block);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        // Windows gives a zero-byte request a block too.
        block->bytes.resize(bytes == 0 ? 1 : bytes);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Blocks& blocks = LiveBlocks();
    const std::lock_guard guard(blocks.lock);
    // Taken before the move below, which leaves the pointer empty.
    const HGLOBAL handle = block.get();
    blocks.live.emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    return OnBlock(memory, LPVOID{nullptr}, [](Block& block) -> LPVOID {
        ++block.locks;
        return block.bytes.data();
    });
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    return OnBlock(memory, BOOL{FALSE}, [](Block& block) -> BOOL {
        if (block.locks > 0)
            --block.locks;
        // After two GlobalLock calls, the first unlock returns TRUE and the second FALSE with last
        // error 0.
        if (block.locks > 0)
            return TRUE;
        SetLastError(0);
        return FALSE;
    });
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    Blocks& blocks = LiveBlocks();
    const std::lock_guard guard(blocks.lock);
    // The lock count is not consulted: a block that is still locked is freed too.
    if (!Find(blocks, memory))
        return memory;
    blocks.live.erase(memory);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    return OnBlock(memory, SIZE_T{0}, [](const Block& block) { return block.bytes.size(); });
}
