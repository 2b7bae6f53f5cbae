#pragma once
// Which cached reference data a refresh renewed: the argument of
// cvCommonEvents' CacheRefreshed.

#include <cstdint>

namespace cvkit {

enum CacheRefreshConstants : int32_t {
  CacheUsers = 0,
  CacheEmployees = 1,
  CacheStreetNames = 2,
  CacheAll = 3,
};

}  // namespace cvkit
