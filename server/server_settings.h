#pragma once
// The process-wide settings of the server component: where its database is. The install
// call sets the location once at start; every component reads it when it needs a
// connection.
//
//   cvkit::server::SetDatabaseLocation("/var/lib/cvkit/records.db");
//   auto db = cvkit::server::ThreadConnection(cvkit::server::DatabaseLocation());
//
// Both calls are thread-safe.

#include <string>

namespace cvkit::server {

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
