// Paths and renamings, for the outputs the hosts write.
#pragma once

#include <sys/types.h>

#include <string>

namespace kalto {

// The folder that holds `path` ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// `name` in `folder`, with one slash between them.
std::string InFolder(const std::string& folder, const std::string& name);

// Where `path` leads once every symbolic link on it is followed: the file
// a link points to, or, for a dangling link, the path it would create.
// Outputs are written there and the links stay. `path` itself when it is
// no link; empty when links loop.
std::string FollowLinks(const std::string& path);

// The refusal of `path` because it exists; `replacedBy`, if not null, names
// the option that would replace it.
std::string NotOverwritten(const std::string& path, const char* replacedBy);

// Renames `from` to `to`, replacing what `to` names only if `replace`; false
// with `error` set, calling `to` `shownAs`, when `to` exists and may not be
// replaced (it appeared after the run looked: see NotOverwritten), or on
// failure.
bool RenameIntoPlace(const std::string& from, const std::string& to, const std::string& shownAs,
                     bool replace, const char* replacedBy, std::string& error);

// Makes a renaming in `folder` durable; best effort.
void SyncFolder(const std::string& folder);

// The permissions a program gets for a new file or folder with `mode`.
mode_t NewFileMode(mode_t mode);

}  // namespace kalto
