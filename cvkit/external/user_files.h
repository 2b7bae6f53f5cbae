#pragma once
// The user's own files: where they live, and how one is replaced so that a crash never
// leaves half of it.
//
//   auto path = cvkit::UserConfigFolder() + "/dictionary.txt";   // ~/.config/cvkit/...
//   cvkit::ReplaceFileAtomically(path, "alibi\nperp\n");

#include <string>

namespace cvkit {

// The user's configuration folder for this library: $XDG_CONFIG_HOME/cvkit, or
// $HOME/.config/cvkit when XDG_CONFIG_HOME is unset or empty. It may not exist yet. Throws
// Error 75 (path/file access error) when neither variable is set.
std::string UserConfigFolder();

// Replaces the file `path` by `contents`: writes a temporary file beside it, flushes it to
// disk, then renames it over `path`, so a reader sees the old file or the new one, never a
// part. Creates the missing folders of `path` (readable by the user only) and gives a new
// file the permissions `mode`; an existing file keeps its own. Throws Error 75 naming the
// path when it cannot; then `path` is as it was and no temporary file is left.
void ReplaceFileAtomically(const std::string& path, const std::string& contents,
                           unsigned mode = 0600);

}  // namespace cvkit
