#pragma once
// The process-wide settings of the server component: where its database is, and how hard
// passwords are hashed. The install call sets the location once at start; every component
// reads it when it needs a connection.
//
//   cvkit::server::SetDatabaseLocation("/var/lib/cvkit/records.db");
//   auto db = cvkit::server::ThreadConnection(cvkit::server::DatabaseLocation());
//
// Both calls are thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cvkit::server {

// The Argon2id cost of new password hashes: passes over the memory, and the memory in bytes.
// The default (2 passes, 64 MiB) is libsodium's interactive level, above the commonly
// recommended floor of 2 passes over 19 MiB.
struct PasswordHashSettings {
  uint64_t passes = 2;
  size_t memoryBytes = size_t{64} << 20;
  friend bool operator==(const PasswordHashSettings&, const PasswordHashSettings&) = default;
};

// Makes `settings` the cost of every password hash made from now on; accounts whose stored
// hash is weaker are re-hashed at their next successful sign-in. Throws Error 5 for values
// libsodium cannot use (fewer than 1 pass, less than 8 KiB, more than it allows).
void SetPasswordHashSettings(const PasswordHashSettings& settings);

// The settings set last, or the default.
PasswordHashSettings GetPasswordHashSettings();

// Makes `location` (a SQLite path or a PostgreSQL connection string, see connection.h) the
// database of every component from now on.
void SetDatabaseLocation(std::string location);

// The location set last; empty before any was set.
std::string DatabaseLocation();

// The location set last. Throws Error 429 ("ActiveX component can't create object") when
// none was set, naming the missing setting, so a component used before installation fails
// plainly.
std::string RequiredDatabaseLocation();

}  // namespace cvkit::server
