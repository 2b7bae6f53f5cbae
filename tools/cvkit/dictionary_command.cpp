/*
 * Registers a `dictionary` command with `list`, `add` and `remove` children on a CLI11 app. Each
 * child's callback runs during parsing and only stores a closure in the caller's `action`; the
 * caller runs that closure later. Each closure opens the custom dictionary component at `location`
 * through Dictionary() and writes rows or one object to `out`, reading `json` at that moment.
 * Every captured reference must therefore outlive the parse and the run of `action`.
 */
#include "tools/cvkit/dictionary_command.h"

#include <memory>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/format.h"
#include "server/custom_dictionary_component.h"
#include "server/server_component.h"
#include "tools/cvkit/output.h"

namespace cvkit::cli {
namespace {

// The options a subcommand's callback reads, kept alive as long as the command line.
struct DictionaryArguments {
  std::string word;
  std::string addedBy;
};

// Installs the server component with the refusing schema policy before the component is built, so
// the database is used as it stands; each closure calls this afresh when it runs.
server::CustomDictionaryComponent Dictionary(const std::string& location) {
  server::Install(location, server::SchemaPolicy::kRefuse);
  return server::CustomDictionaryComponent(location, "");
}

}  // namespace

void AddDictionaryCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                          const std::string& location, const bool& json) {
  // One instance is bound to the options of both `add` and `remove`; only one subcommand is
  // parsed, so they never collide. The shared pointer captured by the closures keeps the parsed
  // word alive after this function returns.
  auto args = std::make_shared<DictionaryArguments>();
  auto* dictionary = app.add_subcommand(
      "dictionary",
      "List the custom spelling dictionary, or add or remove a word (administrators)");
  // Exactly one of list, add or remove must follow `dictionary`, else parsing fails.
  dictionary->require_subcommand(1);

  auto* list = dictionary->add_subcommand("list", "List the words, with who added each and when");
  list->callback([&action, &out, &location, &json] {
    action = [&out, &location, &json] {
      std::vector<Row> rows;
      for (const auto& word : Dictionary(location).Words()) {
        rows.push_back({{"Word", Cell::Text(word.word)},
                        {"AddedBy", Cell::Text(word.addedBy)},
                        {"DateAdded", Cell::Text(Format(word.dateAdded, "yyyy-mm-dd hh:nn:ss"))}});
      }
      WriteRows(out, rows, json);
    };
  });

  auto* add = dictionary->add_subcommand("add", "Add a word for every workstation");
  add->add_option("word", args->word,
                  "The word: printable, no blanks at either end, at most 100 characters")
      ->required();
  add->add_option("--added-by", args->addedBy, "Who adds it (default: the user running cvkit)");
  add->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      // AddWord returns false when the word is already present; that is reported as "Added":
      // false, not as a failure.
      const bool added = Dictionary(location).AddWord(args->word, args->addedBy);
      WriteObject(out, {{"Word", Cell::Text(args->word)}, {"Added", Cell::Boolean(added)}}, json);
    };
  });

  auto* remove = dictionary->add_subcommand(
      "remove", "Remove a word; workstations drop it at their next pull");
  remove->add_option("word", args->word, "The word")->required();
  remove->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      // A word that is not present is raised as an Error, which Run reports on standard error with
      // exit status 1.
      if (!Dictionary(location).RemoveWord(args->word))
        throw Error(5, "cvkit",
                    "the word '" + Shortened(args->word) + "' is not in the custom dictionary");
      WriteObject(out, {{"Word", Cell::Text(args->word)}, {"Removed", Cell::Boolean(true)}}, json);
    };
  });
}

}  // namespace cvkit::cli
