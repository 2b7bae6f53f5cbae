#pragma once
// The thread's UI list cache, for the library's own use.

#include <cstdint>

namespace cvkit {

// Replaces the thread's UI list cache with a new, empty one. A failure is logged and the
// previous cache stays; nothing is raised.
void InitializeUIListCache();

// Forgets the list `nTableNo` (a cvTableNumbers value) in the thread's UI list cache, so
// the next request builds it afresh. Nothing happens when the thread has no cache.
void InvalidateUIList(int16_t nTableNo);

}  // namespace cvkit
