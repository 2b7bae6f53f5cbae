#pragma once
// The thread's UI list cache and provider, for the library's own use.

#include <cstdint>
#include <memory>

namespace cvkit {

class cvUIListProvider;

// The thread's UI list provider, created on the first call. Every call attaches it to the
// thread's current UI list cache, so a cache replaced by a refresh takes effect at the next
// request.
std::shared_ptr<cvUIListProvider> GetUIListProvider();

// Replaces the thread's UI list cache with a new, empty one. A failure is logged and the
// previous cache stays; nothing is raised.
void InitializeUIListCache();

// Forgets the list `nTableNo` (a cvTableNumbers value) in the thread's UI list cache, so
// the next request builds it afresh. Nothing happens when the thread has no cache.
void InvalidateUIList(int16_t nTableNo);

}  // namespace cvkit
