#pragma once
// Tells hosts that cached reference data was refreshed, so they can reload their lists.
// There is one per thread; hosts get it from cvCommon::Events() and cannot create one.
//
//   class ListReloader : public cvCommonEventsListener {
//    public:
//     void CacheRefreshed(CacheRefreshConstants CacheRefreshInfo) override { ... }
//   };
//   auto reloader = std::make_shared<ListReloader>();
//   cvCommon::Global()->Events()->Subscribe(reloader);   // held weakly
//   cvCommon::Global()->RefreshUsers();                  // reloader hears CacheUsers
//
// Listeners are called synchronously, in the order they subscribed, on the thread that
// refreshed; one that has been destroyed is skipped. A listener that throws ends the event
// and its error reaches the refreshing caller.

#include <memory>

#include "cvkit/automation/events.h"
#include "cvkit/automation/object.h"
#include "cvkit/common/cache_refresh_constants.h"

namespace cvkit {

// The observer of cvCommonEvents. Its member does nothing by default.
class cvCommonEventsListener {
 public:
  virtual ~cvCommonEventsListener() = default;
  // The caches named by `CacheRefreshInfo` were refreshed.
  virtual void CacheRefreshed(CacheRefreshConstants CacheRefreshInfo) { (void)CacheRefreshInfo; }
};

class cvCommonEvents : public virtual Object {
 public:
  // Adds `listener` after the others; it is held weakly. Subscribing twice changes nothing.
  void Subscribe(const std::shared_ptr<cvCommonEventsListener>& listener);
  // Removes `listener`; nothing happens when it is not subscribed.
  void Unsubscribe(const cvCommonEventsListener* listener);

  // For the library's own use.

  // Tells every live listener CacheRefreshed(`CacheRefreshInfo`).
  void RaiseCacheRefreshed(CacheRefreshConstants CacheRefreshInfo);

 private:
  EventSource<cvCommonEventsListener> cacheRefreshed_;
};

}  // namespace cvkit
