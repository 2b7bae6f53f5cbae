#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The argument parser's own failures have numbers of its own.
constexpr int kAnyFailure = -2;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs the built command with `arguments` (already quoted for the shell).
Outcome RunCommand(const std::string& arguments) {
  Outcome outcome;
  const std::string command = std::string(CVKIT_CLI_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    outcome.output.append(buffer.data(), n);
  int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// One sample database for the whole suite: creating it is the slow part.
class CommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() / ("cvkit-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    db_ = "--db '" + (folder_ / "records.db").string() + "' ";
    Outcome init = RunCommand(db_ + "init --sample --admin admin --password 'Correct horse 9'");
    ASSERT_EQ(init.status, 0) << init.output;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  static inline std::filesystem::path folder_;
  static inline std::string db_;
};

TEST_F(CommandTest, AnswersThroughTheLibrary) {
  struct Case {
    std::string arguments;
    std::string expected;
  };
  for (const Case& c :
       {Case{"codes 1", "Female"}, Case{"code 59 12", "Hawaii"},
        Case{"--json code 59 12", "\"Code\": \"HI\""},
        Case{"code 59 12 --json", "\"Description\": \"Hawaii\""}, Case{"agencies", "PA0143100"},
        Case{"modules", "Incident"}, Case{"employees", "Badge"}, Case{"offenses", "Description"},
        Case{"streets", "Name"}, Case{"config default _Global 'Area Code'", "Area Code: "},
        Case{"config module Incident --json", "\"Active\": \"true\""},
        Case{"--json config required Incident Incident ReportDate", "{\"required\": false}"},
        Case{"info --json", "\"AgencyORINbr\": \"PA0143100\""},
        Case{"info --json", "\"OldAccidentsExist\": false"}, Case{"ucr-codes 1", "Female"},
        Case{"ucr-codes 320 --json",
             "\"Description\": \"Strong Arm - Hands, Fist, Feet, Etc.\""}}) {
    Outcome outcome = RunCommand(db_ + c.arguments);
    EXPECT_EQ(outcome.status, 0) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << c.arguments << "\n"
                                                                  << outcome.output;
  }
}

TEST_F(CommandTest, ClearErrorsAndNonZeroStatus) {
  struct Case {
    std::string arguments;
    int status;
    std::string expected;
  };
  const std::string missing = "--db '" + (folder_ / "missing.db").string() + "' ";
  for (const Case& c : {Case{missing + "codes 1", 1, "create one with `cvkit init`"},
                        Case{db_ + "codes 777", 2, "no code table 777"},
                        Case{db_ + "code 59 4242", 2, "no value 4242 in code table 59"},
                        Case{db_ + "codes abc", kAnyFailure, "abc"},
                        Case{db_ + "frobnicate", kAnyFailure, "subcommand is required"},
                        Case{db_ + "init --password x", 2, "--password needs --admin"},
                        Case{db_ + "ucr-codes 777", 2, "no crime-reporting codes for table 777"}}) {
    Outcome outcome = RunCommand(c.arguments);
    if (c.status == kAnyFailure)
      EXPECT_GT(outcome.status, 0) << c.arguments << "\n" << outcome.output;
    else
      EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << c.arguments << "\n"
                                                                  << outcome.output;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.db"));
}

TEST_F(CommandTest, AnAdministratorAccountCannotBeCreatedTwice) {
  Outcome again = RunCommand(db_ + "init --admin admin --password 'Another one 7'");
  EXPECT_NE(again.status, 0) << again.output;
}

TEST_F(CommandTest, EveryCommandHasHelp) {
  for (const char* command : {"init", "codes", "code", "employees", "offenses", "agencies",
                              "streets", "modules", "config", "config default", "ucr-codes"}) {
    Outcome outcome = RunCommand(std::string(command) + " --help");
    EXPECT_EQ(outcome.status, 0) << command;
    EXPECT_NE(outcome.output.find("Usage"), std::string::npos) << command;
  }
}

}  // namespace
