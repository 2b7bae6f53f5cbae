#pragma once
// The thread's UI list cache, for the library's own use.

namespace cvkit {

// Replaces the thread's UI list cache with a new, empty one. A failure is logged and the
// previous cache stays; nothing is raised.
void InitializeUIListCache();

}  // namespace cvkit
