/*
 * Holds one UI list cache and one provider per thread in the thread state: InitializeUIListCache
 * swaps in a new cache, GetUIListProvider creates the provider once and reattaches it to the
 * current cache on each call, and InvalidateUIList passes a table number to the cache.
 */
#include "cvkit/reference/ui_list_helper.h"

#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_ui_list.h"
#include "cvkit/reference/cv_ui_list_provider.h"

namespace cvkit {

void InitializeUIListCache() {
  // Goes into the log entry on failure: 1 means building the cache threw, 2 means storing it did.
  int step = 0;
  try {
    step = 1;
    auto cache = std::make_shared<cvUIListCache>();
    step = 2;
    ThreadState().uiListCache = std::move(cache);
  } catch (...) {
    LogOnce({"UIListHelper", "InitializeUIListCache", step, LogStyle::kLineColon,
             "Error creating cvUIListCache instance: "},
            CurrentError());
  }
}

std::shared_ptr<cvUIListProvider> GetUIListProvider() {
  auto& state = ThreadState();
  if (!state.uiListProvider) state.uiListProvider = std::make_shared<cvUIListProvider>();
  state.uiListProvider->SetListCache(state.uiListCache);
  return state.uiListProvider;
}

void InvalidateUIList(int16_t nTableNo) {
  if (const auto& cache = ThreadState().uiListCache) cache->Invalidate(nTableNo);
}

}  // namespace cvkit
