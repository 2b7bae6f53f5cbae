/*
 * Registers "prefs" with get, set and delete subcommands that share one PrefsArguments filled by
 * CLI11. A chosen subcommand's callback only stores a closure in `action`, so parsing never
 * touches the database; the caller runs `action` later. Each closure opens the database through
 * PreferencesOf, which validates the user and makes them current, then writes one row with
 * WriteObject. The closures hold `out`, `location` and `json` by reference, so these must outlive
 * the run of `action`; `json` is read only then.
 */
#include "tools/cvkit/prefs_command.h"

#include <memory>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/workstation/cv_preferences.h"
#include "server/server_component.h"
#include "tools/cvkit/output.h"

namespace cvkit::cli {
namespace {

// The options a subcommand's callback reads, kept alive as long as the command line.
struct PrefsArguments {
  // Filled from the positional arguments; `value` only by set.
  std::string user;
  std::string section;
  std::string name;
  std::string value;
};

// The preferences of `userId`, reached as a host reaches them: the user is made current and
// the system information hands out that user's preferences.
std::shared_ptr<cvPreferences> PreferencesOf(const std::string& location,
                                             const std::string& userId) {
  // kRefuse opens the database as it stands, without creating or migrating it.
  server::Install(location, server::SchemaPolicy::kRefuse);
  // The account is checked before SwitchUser, so an unknown id ends in an error rather than in
  // preferences for it.
  if (!CreateComponent<AccountService>()->GetUserAccount(userId))
    throw Error(kInvalidProcedureCall, "cvkit", "no user '" + Shortened(userId) + "'");
  const auto info = Singletons::CorvaneCore()->SystemInfo();
  info->SwitchUser(userId);
  return info->UserPrefs();
}

// The stored value of the preference, or Missing when it is not set.
Variant StoredValue(cvPreferences& prefs, const PrefsArguments& args) {
  // Missing as the default tells an unset preference apart from a stored null, which get shows as
  // null.
  return prefs.GetValueEx(args.section, args.name, Variant::Missing());
}

[[noreturn]] void RaiseNotSet(const PrefsArguments& args) {
  throw Error(kInvalidProcedureCall, "cvkit",
              "no preference '" + Shortened(args.name) + "' in section '" +
                  Shortened(args.section) + "' for user '" + Shortened(args.user) + "'");
}

// The preference named by `args` for the current user (the id as the account spells it),
// with one more field.
Row PreferenceRow(const PrefsArguments& args, const std::string& field, Cell cell) {
  return {{"User", Cell::Text(Singletons::CorvaneCore()->SystemInfo()->UserId())},
          {"Section", Cell::Text(args.section)},
          {"Name", Cell::Text(args.name)},
          {field, std::move(cell)}};
}

}  // namespace

void AddPrefsCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                     const std::string& location, const bool& json) {
  // Shared by the option bindings and the closures, so parsed values outlive this function.
  auto args = std::make_shared<PrefsArguments>();
  auto* prefs = app.add_subcommand(
      "prefs", "Show, set or delete one of a user's preferences (by section and name)");
  // Exactly one of get, set or delete must follow.
  prefs->require_subcommand(1);

  auto addNames = [args](CLI::App* command) {
    command->add_option("user", args->user, "The user id")->required();
    command->add_option("section", args->section, "The section (\"Grid\", ...)")->required();
    command->add_option("name", args->name, "The preference's name within the section")->required();
  };

  auto* get = prefs->add_subcommand("get", "Show a preference; exit status 1 when it is not set");
  addNames(get);
  get->callback([&action, &out, &location, &json, args] {
    // Only stores the work; running it is left to the caller after parsing.
    action = [&out, &location, &json, args] {
      const auto preferences = PreferencesOf(location, args->user);
      const Variant value = StoredValue(*preferences, *args);
      // Throws instead of writing a row.
      if (value.IsMissing()) RaiseNotSet(*args);
      WriteObject(
          out,
          PreferenceRow(*args, "Value", value.IsNull() ? Cell::Null() : Cell::Text(CStr(value))),
          json);
    };
  });

  auto* set = prefs->add_subcommand("set", "Set a preference and store it at once");
  addNames(set);
  set->add_option("value", args->value, "The value, stored as text")->required();
  set->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      const auto preferences = PreferencesOf(location, args->user);
      // The value is stored as a text Variant and saved straight away, before it is echoed back.
      preferences->SetValueEx(args->section, args->name, Variant(args->value));
      preferences->Save();
      WriteObject(out, PreferenceRow(*args, "Value", Cell::Text(args->value)), json);
    };
  });

  auto* remove =
      prefs->add_subcommand("delete", "Delete a preference; exit status 1 when it is not set");
  addNames(remove);
  remove->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      const auto preferences = PreferencesOf(location, args->user);
      // Checked first, so deleting an unset preference raises an error instead of reporting
      // success.
      if (StoredValue(*preferences, *args).IsMissing()) RaiseNotSet(*args);
      preferences->DeleteValue(args->section, args->name);
      preferences->Save();
      WriteObject(out, PreferenceRow(*args, "Deleted", Cell::Boolean(true)), json);
    };
  });
}

}  // namespace cvkit::cli
