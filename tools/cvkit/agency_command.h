#pragma once
// `cvkit agency show|set`: an agency with its contacts as the agency business object loads
// it, and a change of the agency's own columns saved the way a workstation saves it.
//
//   cvkit agency show 1                       # the agency's columns, then its contacts
//   cvkit agency show 1 --json                # {"Agency": {...}, "Contacts": [{...}, ...]}
//   cvkit agency set 1 Population=18400 City="Maple Grove"
//   cvkit agency set 1 Population=18400 --dry-run   # the persist document; nothing saved
//
// `set` assigns each value through its column, so a value the column refuses is reported
// with the column's own message (the catalogue text and the column's description) and
// nothing is saved; an empty value ("PhoneExt=") clears the column. A save that another
// workstation's earlier save makes stale is refused: exit status 1, load and repeat.

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

namespace cvkit::cli {

// Adds the command to `app`. When it is chosen, `action` becomes its work: it opens the
// database at `location` as it stands (nothing is created or migrated) and writes to `out`,
// as JSON when `json` is true by then.
void AddAgencyCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                      const std::string& location, const bool& json);

}  // namespace cvkit::cli
