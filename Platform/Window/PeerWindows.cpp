// The socket between processes of ours: one request per connection, little-endian
// fields, answered with one 64-bit value. A process serves on a thread of its
// own and runs what changes a window on the window's thread.
#include "Platform/Window/PeerWindows.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/RuntimeFolder.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/WindowTable.h"

namespace {

// The numbers travel over the socket, so processes that talk to each other must agree on them.
enum class PeerOp : DWORD { Find = 1, IsIconic = 2, ShowWindow = 3, LastActivePopup = 4, SetForeground = 5 };

// Process 1234 offers peer-1234.sock; PeerSockets recognises peers by this prefix and suffix.
constexpr const char* kSocketPrefix = "peer-";
constexpr const char* kSocketSuffix = ".sock";
// A peer busy elsewhere (loading, in a modal loop) is given this long to answer.
constexpr int kTimeoutMilliseconds = 5000;
// The longest text a server accepts, in bytes: 1024 passes, 1025 makes it drop the request
// unanswered.
constexpr DWORD kMaxText = 1024;
// Handles of peer windows lie far above those of our own windows.
constexpr uintptr_t kFirstPeerHandle = 0x7F0000000001ull;
// The first handle is odd, and a step of two keeps the later ones odd.
constexpr uintptr_t kPeerHandleStep = 2;

// What one connection carries. `window` is the handle value in the answering process and stays 0
// for Find; an absent name differs from an empty one.
struct Request {
    PeerOp op = PeerOp::Find;
    ULONGLONG window = 0;
    LONG argument = 0;
    std::optional<std::string> className;
    std::optional<std::string> windowName;
};

// Writes the lowest byte first whatever the host's byte order: 0x0102 in four bytes becomes 02 01
// 00 00.
void PutWord(std::vector<BYTE>& out, ULONGLONG value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A presence byte, a four-byte length, then the bytes: "ab" becomes 01 02 00 00 00 61 62. An
// absent text still writes a zero length, so the reader needs no special case.
void PutText(std::vector<BYTE>& out, const std::optional<std::string>& text)
{
    out.push_back(text ? 1 : 0);
    // The conditional yields a temporary string in either case, and the reference keeps it alive
    // to the end of the function.
    const std::string& value = text ? *text : std::string();
    PutWord(out, value.size(), 4);
    out.insert(out.end(), value.begin(), value.end());
}

// The order and widths must match ReceiveRequest. Without names a request takes 4 + 8 + 4 + 5 + 5
// = 26 bytes.
std::vector<BYTE> Encode(const Request& request)
{
    std::vector<BYTE> out;
    PutWord(out, static_cast<DWORD>(request.op), 4);
    PutWord(out, request.window, 8);
    PutWord(out, static_cast<DWORD>(request.argument), 4);
    PutText(out, request.className);
    PutText(out, request.windowName);
    return out;
}

bool SendAll(int fd, const BYTE* bytes, size_t size)
{
    while (size > 0) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that
        // hung up into an error instead of a SIGPIPE that would end the process.
        const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool ReceiveAll(int fd, BYTE* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t got = recv(fd, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed early, and a timeout arrives as an error; both fail the read.
        // A size of 0 succeeds without reading, which an empty text relies on.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// `bytes` may be at most 8, the size of the buffer. On failure `value` is left as it was.
bool ReceiveWord(int fd, ULONGLONG* value, int bytes)
{
    BYTE buffer[8] = {};
    if (!ReceiveAll(fd, buffer, static_cast<size_t>(bytes)))
        return false;
    *value = 0;
    for (int i = 0; i < bytes; ++i)
        *value |= static_cast<ULONGLONG>(buffer[i]) << (8 * i);
    return true;
}

bool ReceiveText(int fd, std::optional<std::string>* text)
{
    ULONGLONG present = 0;
    ULONGLONG length = 0;
    // The length is checked before the string is allocated, so a bad one cannot ask for gigabytes.
    if (!ReceiveWord(fd, &present, 1) || !ReceiveWord(fd, &length, 4) || present > 1 || length > kMaxText)
        return false;
    std::string value(length, '\0');
    if (!ReceiveAll(fd, reinterpret_cast<BYTE*>(value.data()), value.size()))
        return false;
    // The bytes have been read even when the text is marked absent, so the next field starts at
    // the right place.
    if (present)
        *text = std::move(value);
    return true;
}

bool ReceiveRequest(int fd, Request* request)
{
    ULONGLONG op = 0;
    ULONGLONG argument = 0;
    if (!ReceiveWord(fd, &op, 4) || !ReceiveWord(fd, &request->window, 8) || !ReceiveWord(fd, &argument, 4))
        return false;
    // The enum's underlying type holds any 32-bit value, so an unknown number gets through here
    // and falls to the default case in Answer.
    request->op = static_cast<PeerOp>(op);
    // Goes back through DWORD to restore the sign: 0xFFFFFFFF becomes -1.
    request->argument = static_cast<LONG>(static_cast<DWORD>(argument));
    return ReceiveText(fd, &request->className) && ReceiveText(fd, &request->windowName);
}

void SetTimeouts(int fd)
{
    // 5000 ms becomes 5 s and 0 us. The limit applies to each blocking call, not to the exchange
    // as a whole.
    const timeval timeout{kTimeoutMilliseconds / 1000, (kTimeoutMilliseconds % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool SocketAddress(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy below includes.
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string SocketPathOf(const std::string& folder, DWORD processId)
{
    return folder + "/" + kSocketPrefix + std::to_string(processId) + kSocketSuffix;
}

// ---- serving ----

ULONGLONG HandleValue(HWND window)
{
    return static_cast<ULONGLONG>(reinterpret_cast<uintptr_t>(window));
}

// Runs on the serving thread. 0 stands for no, for nothing found and for a window that is not
// ours, so the asker cannot tell these apart.
ULONGLONG Answer(const Request& request)
{
    const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.window));
    // Find names no window, so it has to be answered before the IsWindow test.
    if (request.op == PeerOp::Find)
        return HandleValue(FindOwnWindow(request.className ? request.className->c_str() : nullptr,
                                         request.windowName ? request.windowName->c_str() : nullptr));
    // Only our own windows: never a handle that stands for yet another process's.
    if (!IsWindow(window))
        return 0;
    switch (request.op) {
    case PeerOp::IsIconic:
        return IsIconic(window) ? 1 : 0;
    case PeerOp::ShowWindow:
        return ShowWindow(window, request.argument) ? 1 : 0;
    case PeerOp::LastActivePopup:
        return HandleValue(GetLastActivePopup(window));
    case PeerOp::SetForeground: {
        // Raising the host window is up to the thread that owns it.
        const DWORD owner = WindowThread(window);
        return owner != 0 && SendThreadRequest(owner, [window] { return SetForegroundWindow(window); }) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Clients are served one at a time, so a slow one holds up the others until its timeouts run out.
void Serve(int listener)
{
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // An interrupted call or a client that gave up before being accepted is no reason to
            // stop; other errors end the serving.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        SetTimeouts(client);
        Request request;
        // A broken or incomplete request gets no reply: the asker sees the connection close and
        // counts it as no answer.
        if (ReceiveRequest(client, &request)) {
            std::vector<BYTE> reply;
            PutWord(reply, Answer(request), 8);
            SendAll(client, reply.data(), reply.size());
        }
        close(client);
    }
}

std::string& OfferedSocketPath()
{
    // Never destroyed: the file is removed at exit, after static destructors may have run.
    static std::string* const path = new std::string;
    return *path;
}

void RemoveOfferedSocket()
{
    unlink(OfferedSocketPath().c_str());
}

// The socket appears under its final name only once it listens, so that a
// peer never takes it for one left behind by a process that ended.
void StartServing()
{
    const std::string folder = PrivateRuntimeFolder();
    if (folder.empty())
        return;
    const std::string path = SocketPathOf(folder, GetCurrentProcessId());
    // The temporary name does not end in .sock, so PeerSockets passes over it.
    const std::string binding = path + ".new";
    sockaddr_un address{};
    if (!SocketAddress(binding, &address))
        return;
    // Close-on-exec keeps a child program from inheriting the listener, which would hold the
    // socket open after this process has ended.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return;
    // A leftover file of the same name would make bind fail.
    unlink(binding.c_str());
    // The order matters: bind creates the file, listen makes it answer, and rename then publishes
    // it, replacing any stale socket of an earlier process with the same id.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
        rename(binding.c_str(), path.c_str()) != 0) {
        unlink(binding.c_str());
        close(listener);
        return;
    }
    // Set before the exit handler is registered, as the handler removes whatever path stands here.
    OfferedSocketPath() = path;
    std::atexit(RemoveOfferedSocket);
    std::thread(Serve, listener).detach();
}

// ---- asking ----

// The peer's answer; ECONNREFUSED in `error` tells of a socket nobody listens on.
std::optional<ULONGLONG> Exchange(const std::string& socketPath, const Request& request, int* error = nullptr)
{
    sockaddr_un address{};
    if (!SocketAddress(socketPath, &address))
        return std::nullopt;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    SetTimeouts(fd);
    std::optional<ULONGLONG> answer;
    // Only a failed connect fills in `error`. A peer that accepts but stays silent leaves it
    // untouched, so its socket is not mistaken for an abandoned one.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::vector<BYTE> bytes = Encode(request);
        ULONGLONG value = 0;
        if (SendAll(fd, bytes.data(), bytes.size()) && ReceiveWord(fd, &value, 8))
            answer = value;
    } else if (error) {
        *error = errno;
    }
    close(fd);
    return answer;
}

// A remote handle value means something only together with the socket of its process.
struct PeerWindow {
    std::string socketPath;
    ULONGLONG remote;
};

// `lock` guards both the map and the counter. Entries are never removed, so a handle is not reused
// for another window.
struct PeerWindowTable {
    std::mutex lock;
    std::map<HWND, PeerWindow> windows;
    uintptr_t nextHandle = kFirstPeerHandle;
};

PeerWindowTable& PeerWindows()
{
    static PeerWindowTable* const table = new PeerWindowTable;
    return *table;
}

// The handle standing for a peer's window; the same one each time.
HWND PeerHandle(const std::string& socketPath, ULONGLONG remote)
{
    // No window gives no handle and adds no entry; PeerGetLastActivePopup relies on this when the
    // peer did not answer.
    if (remote == 0)
        return nullptr;
    PeerWindowTable& table = PeerWindows();
    const std::lock_guard guard(table.lock);
    // Both parts are compared, since two processes may use the same handle value.
    for (const auto& [handle, peer] : table.windows)
        if (peer.remote == remote && peer.socketPath == socketPath)
            return handle;
    // The handles run 0x7F0000000001, 0x7F0000000003 and so on.
    const HWND handle = reinterpret_cast<HWND>(table.nextHandle);
    table.nextHandle += kPeerHandleStep;
    table.windows.emplace(handle, PeerWindow{socketPath, remote});
    return handle;
}

// Answers with a copy, so the lock is not held while the peer is being asked, which can take
// seconds.
std::optional<PeerWindow> LookupPeer(HWND window)
{
    PeerWindowTable& table = PeerWindows();
    const std::lock_guard guard(table.lock);
    const auto found = table.windows.find(window);
    if (found == table.windows.end())
        return std::nullopt;
    return found->second;
}

// The peer's answer about its window; `failed` with ERROR_INVALID_WINDOW_HANDLE
// when the peer is gone or does not answer.
ULONGLONG AskPeer(HWND window, PeerOp op, LONG argument, std::string* socketPath = nullptr)
{
    const std::optional<PeerWindow> peer = LookupPeer(window);
    std::optional<ULONGLONG> answer;
    if (peer) {
        Request request;
        request.op = op;
        request.window = peer->remote;
        request.argument = argument;
        answer = Exchange(peer->socketPath, request);
        if (socketPath)
            *socketPath = peer->socketPath;
    }
    // A handle missing from the table and a silent peer fail alike. A peer's own answer of 0
    // leaves the last error alone.
    if (!answer) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return *answer;
}

std::vector<std::string> PeerSockets(const std::string& folder)
{
    std::vector<std::string> found;
    DIR* const listing = opendir(folder.c_str());
    if (!listing)
        return found;
    // Our own socket is left out, so that a search does not ask this process over its own
    // connection.
    const std::string own = SocketPathOf(folder, GetCurrentProcessId());
    const std::string_view prefix = kSocketPrefix;
    const std::string_view suffix = kSocketSuffix;
    while (const dirent* const entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        // The strict comparison demands at least one character between prefix and suffix:
        // peer-.sock is passed over.
        if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix) &&
            folder + "/" + std::string(name) != own)
            found.push_back(folder + "/" + std::string(name));
    }
    closedir(listing);
    return found;
}

}  // namespace

void OfferWindowsToPeers()
{
    static std::once_flag started;
    // The first call decides: if serving could not start then, later calls do not try again.
    std::call_once(started, StartServing);
}

HWND FindPeerWindow(LPCSTR className, LPCSTR windowName)
{
    // A class given as an atom has no text to send.
    if (className && IS_INTRESOURCE(className))
        return nullptr;
    const std::string folder = PrivateRuntimeFolder();
    if (folder.empty())
        return nullptr;
    Request request;
    if (className)
        request.className = className;
    if (windowName)
        request.windowName = windowName;
    // The first peer with a match wins, in the order the folder lists them; a peer that gives no
    // answer is skipped.
    for (const std::string& socketPath : PeerSockets(folder)) {
        int error = 0;
        const std::optional<ULONGLONG> answer = Exchange(socketPath, request, &error);
        if (!answer && error == ECONNREFUSED)
            unlink(socketPath.c_str());  // left behind by a process that ended
        if (answer && *answer != 0)
            return PeerHandle(socketPath, *answer);
    }
    return nullptr;
}

bool IsPeerWindow(HWND window)
{
    // Our own windows are told apart without the table.
    return reinterpret_cast<uintptr_t>(window) >= kFirstPeerHandle && LookupPeer(window).has_value();
}

BOOL PeerIsIconic(HWND window)
{
    // FALSE also covers a peer that did not answer; only the last error tells the difference.
    return AskPeer(window, PeerOp::IsIconic, 0) != 0 ? TRUE : FALSE;
}

BOOL PeerShowWindow(HWND window, int command)
{
    return AskPeer(window, PeerOp::ShowWindow, command) != 0 ? TRUE : FALSE;
}

HWND PeerGetLastActivePopup(HWND window)
{
    std::string socketPath;
    const ULONGLONG popup = AskPeer(window, PeerOp::LastActivePopup, 0, &socketPath);
    // The popup belongs to the same process, so it is entered under the same socket. If the peer
    // has no other popup active and names the window itself, the caller gets its own handle back.
    return PeerHandle(socketPath, popup);
}

BOOL PeerSetForegroundWindow(HWND window)
{
    return AskPeer(window, PeerOp::SetForeground, 0) != 0 ? TRUE : FALSE;
}
