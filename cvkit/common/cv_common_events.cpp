/*
 * Forwards subscribe and unsubscribe calls to the single cacheRefreshed_ source. Raising
 * CacheRefreshed passes the same refresh info to each listener's handler.
 */
#include "cvkit/common/cv_common_events.h"

namespace cvkit {

void cvCommonEvents::Subscribe(const std::shared_ptr<cvCommonEventsListener>& listener) {
  cacheRefreshed_.Subscribe(listener);
}

void cvCommonEvents::Unsubscribe(const cvCommonEventsListener* listener) {
  cacheRefreshed_.Unsubscribe(listener);
}

void cvCommonEvents::RaiseCacheRefreshed(CacheRefreshConstants CacheRefreshInfo) {
  cacheRefreshed_.Raise([&](cvCommonEventsListener& l) { l.CacheRefreshed(CacheRefreshInfo); });
}

}  // namespace cvkit
