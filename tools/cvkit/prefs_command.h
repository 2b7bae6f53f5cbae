#pragma once
// `cvkit prefs get|set|delete`: one user's preferences, as the library's hosts read and write
// them (cvPreferences), by section and preference name.
//
//   cvkit prefs get jsmith Grid Width            # User, Section, Name, Value; exit 1 when unset
//   cvkit prefs set jsmith Grid Width 240        # stores it at once
//   cvkit prefs delete jsmith Grid Width         # exit status 1 when it was not set
//
// Only set and delete write to the database; get reads and changes nothing, not even for a
// user who has no stored defaults yet. An unknown user is refused (exit status 1).

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

namespace cvkit::cli {

// Adds the command to `app`. When it is chosen, `action` becomes its work: it opens the
// database at `location` as it stands (nothing is created or migrated) and writes to `out`,
// as JSON when `json` is true by then.
void AddPrefsCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                     const std::string& location, const bool& json);

}  // namespace cvkit::cli
