#pragma once
// The per-user folder where processes of ours meet: lock files of named
// mutexes and the sockets through which a process offers its windows. It is
// "hoshizue-<uid>" in XDG_RUNTIME_DIR, else in /tmp, and only our user may use it.

#include <string>
#include <string_view>

// The folder's host path, made when missing; empty, with the last error set,
// when it cannot be made or is not ours alone (another owner, a link, open to others).
std::string PrivateRuntimeFolder();

// A file name for a name taken from data: every byte outside [A-Za-z0-9_-]
// becomes %XX, so the name can neither climb out of the folder nor clash with
// another; a long name is cut and finished by a hash of the whole. The suffix follows.
std::string RuntimeFileName(std::string_view name, std::string_view suffix);
