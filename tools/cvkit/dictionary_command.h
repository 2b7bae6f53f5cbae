#pragma once
// `cvkit dictionary list|add|remove`: an administrator's view of the agency's custom
// spelling dictionary, and the only way to take a word out of it.
//
//   cvkit dictionary list              # Word, AddedBy, DateAdded, sorted by word
//   cvkit dictionary add subpoena      # Word, Added (false when it was there already)
//   cvkit dictionary remove teh        # Word, Removed; exit status 1 when it was not there

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

namespace cvkit::cli {

// Adds the command to `app`. When it is chosen, `action` becomes its work: it opens the
// database at `location` as it stands (nothing is created or migrated) and writes to `out`,
// as JSON when `json` is true by then.
void AddDictionaryCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                          const std::string& location, const bool& json);

}  // namespace cvkit::cli
