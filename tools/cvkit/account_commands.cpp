#include "tools/cvkit/account_commands.h"

#include <memory>
#include <optional>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/format.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/singletons.h"
#include "cvkit/workstation/session_manager.h"
#include "server/account_component.h"
#include "server/server_component.h"
#include "tools/cvkit/output.h"
#include "tools/cvkit/password_input.h"

namespace cvkit::cli {
namespace {

// The options the subcommands' callbacks read, kept alive as long as the command line.
struct AccountArguments {
  std::string userId;
  int32_t group = 0;
  std::optional<int32_t> officer;
  bool passwordFromStandardInput = false;
  bool reset = false;
  std::string device;
  int64_t sessionId = 0;
  std::optional<std::string> filterUser;
  std::optional<int32_t> filterType;
};

void OpenDatabase(const std::string& location) {
  server::Install(location, server::SchemaPolicy::kRefuse);
}

std::shared_ptr<cvSystemInfo> Info() { return Singletons::CorvaneCore()->SystemInfo(); }

void AddPasswordOption(CLI::App* command, const std::shared_ptr<AccountArguments>& args) {
  command->add_flag("--password-stdin", args->passwordFromStandardInput,
                    "Read the password as one line of standard input (for scripts)");
}

std::string NewPassword(const AccountArguments& args) {
  std::string password = ReadPassword("New password for " + TerminalText(args.userId) + ": ",
                                      /*confirm=*/true, args.passwordFromStandardInput);
  if (password.empty()) throw PasswordInputError{"the password may not be empty"};
  return password;
}

Row SessionRow(const Session& session) {
  return {
      {"SessionId", Cell::Number(session.SessionId())},
      {"UserId", Cell::Text(session.UserId())},
      {"DeviceName", Cell::Text(session.DeviceName())},
      {"SessionType", Cell::Number(std::to_string(session.SessionType()))},
      {"DateEntered", Cell::Text(Format(Variant(session.DateEntered()), "yyyy-mm-dd hh:nn:ss"))}};
}

void AddUsersCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                     const std::string& location, const bool& json) {
  auto args = std::make_shared<AccountArguments>();
  auto* users = app.add_subcommand("users", "Add user accounts, set passwords, lift lockouts");
  users->require_subcommand(1);

  auto* add = users->add_subcommand("add", "Add an active account (the password is asked for)");
  add->add_option("user", args->userId, "The user id (at most 30 characters)")->required();
  add->add_option("--group", args->group, "The user group number")->required();
  add->add_option("--officer", args->officer, "The officer number");
  AddPasswordOption(add, args);
  add->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      server::AccountComponent::CheckUserId(args->userId);
      const std::string password = NewPassword(*args);
      server::AccountComponent(location).CreateUser(
          {.userId = args->userId,
           .userGroupNo = args->group,
           .officerNo = args->officer ? Variant(*args->officer) : Variant::Null()},
          password);
      WriteObject(out, {{"UserId", Cell::Text(args->userId)}, {"Added", Cell::Boolean(true)}},
                  json);
    };
  });

  auto* passwd = users->add_subcommand("passwd", "Set a user's password (asked for twice)");
  passwd->add_option("user", args->userId, "The user id")->required();
  passwd->add_flag("--reset", args->reset, "Make the user choose a new password at sign-in");
  AddPasswordOption(passwd, args);
  passwd->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      const std::string password = NewPassword(*args);
      server::AccountComponent(location).SetPassword(args->userId, password, args->reset);
      WriteObject(out,
                  {{"UserId", Cell::Text(args->userId)},
                   {"PasswordSet", Cell::Boolean(true)},
                   {"PasswordReset", Cell::Boolean(args->reset)}},
                  json);
    };
  });

  auto* unlock = users->add_subcommand("unlock", "Lift a lockout and clear the failure count");
  unlock->add_option("user", args->userId, "The user id")->required();
  unlock->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      if (!server::AccountComponent(location).GetUserAccount(args->userId))
        throw Error(5, "cvkit", "there is no user account '" + Shortened(args->userId) + "'");
      Info()->UnlockUser(args->userId);
      WriteObject(out, {{"UserId", Cell::Text(args->userId)}, {"Unlocked", Cell::Boolean(true)}},
                  json);
    };
  });
}

void AddSessionCommands(CLI::App& app, std::function<void()>& action, std::ostream& out,
                        const std::string& location, const bool& json) {
  auto args = std::make_shared<AccountArguments>();

  auto* login = app.add_subcommand(
      "login",
      "Log a user in as a workstation does (the password is asked for); prints the "
      "session id");
  login->add_option("user", args->userId, "The user id")->required();
  login->add_option("--device", args->device, "The device name (default: this computer's name)");
  AddPasswordOption(login, args);
  login->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      const std::string password = ReadPassword("Password for " + TerminalText(args->userId) + ": ",
                                                /*confirm=*/false, args->passwordFromStandardInput);
      const std::string sessionId = Info()->Login(args->userId, password, args->device);
      WriteObject(out,
                  {{"SessionId", Cell::Number(sessionId)}, {"UserId", Cell::Text(args->userId)}},
                  json);
    };
  });

  auto* logout = app.add_subcommand("logout", "End a session (delete its row)");
  logout->add_option("session", args->sessionId, "The session id (a number)")->required();
  logout->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      const std::string sessionId = std::to_string(args->sessionId);
      Info()->Logout(sessionId);
      WriteObject(out, {{"SessionId", Cell::Number(sessionId)}, {"LoggedOut", Cell::Boolean(true)}},
                  json);
    };
  });

  auto* sessions = app.add_subcommand("sessions", "List or delete user sessions");
  sessions->require_subcommand(1);
  auto* list = sessions->add_subcommand("list", "List the sessions, oldest first");
  list->add_option("--user", args->filterUser, "Only this user's sessions (exact id)");
  list->add_option("--type", args->filterType,
                   "Only this kind of client: 0 desktop, 1 mobile, 2 ticket writer")
      ->check(CLI::Range(0, 2));
  list->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      auto registry = Singletons::SessionManager();
      auto found = args->filterUser && args->filterType
                       ? registry->GetSessionsForUser(
                             *args->filterUser, static_cast<cvUserSessionTypes>(*args->filterType))
                       : registry->GetSessions();
      std::vector<Row> rows;
      for (const Variant& item : *found) {
        auto session = item.ObjectAs<Session>();
        if (args->filterUser && session->UserId() != *args->filterUser) continue;
        if (args->filterType && session->SessionType() != *args->filterType) continue;
        rows.push_back(SessionRow(*session));
      }
      WriteRows(out, rows, json);
    };
  });

  auto* remove = sessions->add_subcommand("delete", "Delete a session (a forced logout)");
  remove->add_option("session", args->sessionId, "The session id (a number)")->required();
  remove->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      OpenDatabase(location);
      const std::string sessionId = std::to_string(args->sessionId);
      auto registry = Singletons::SessionManager();
      if (!registry->SessionExists(sessionId))
        throw Error(5, "cvkit", "there is no session " + sessionId);
      registry->DeleteSession(sessionId);
      WriteObject(out, {{"SessionId", Cell::Number(sessionId)}, {"Deleted", Cell::Boolean(true)}},
                  json);
    };
  });
}

}  // namespace

void AddAccountCommands(CLI::App& app, std::function<void()>& action, std::ostream& out,
                        const std::string& location, const bool& json) {
  AddUsersCommand(app, action, out, location, json);
  AddSessionCommands(app, action, out, location, json);
}

}  // namespace cvkit::cli
