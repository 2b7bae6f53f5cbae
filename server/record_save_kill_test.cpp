// A save cut short by the death of its process leaves the SQLite database whole. The save
// loop (tools/save-loop) saves one agency with its contacts again and again, writing a new
// tag into every row each time; it is killed with SIGKILL at random moments, and through the
// record service's fault point right after each row statement of a save. After each kill the
// database passes its integrity check, every row of the agency carries one and the same tag,
// no older than the last save the loop reported, and a new save succeeds.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "server/connection.h"
#include "server/connection_test_support.h"
#include "server/server_component.h"

extern char** environ;

namespace cvkit::server {
namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr int kContacts = 4;
constexpr int kRows = 1 + kContacts;  // the agency row, then its contacts
constexpr int kRandomRounds = 12;
constexpr auto kRandomBudget = std::chrono::seconds(30);

// How one run of the save loop ended.
struct LoopRun {
  int status = 0;                 // as waitpid gives it
  bool killedByTest = false;      // it was still running when its time was up
  std::vector<std::string> tags;  // the saves it reported, in order

  bool KilledBySignal() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
  bool ExitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs the save loop with `args`, CVKIT_FAULT_AFTER_ROW set to `faultAfterRow` when it is not
// 0, and kills it with SIGKILL when it is still running after `limit`. Its stderr passes
// through to the test's output.
LoopRun RunSaveLoop(const std::vector<std::string>& args, int faultAfterRow, milliseconds limit) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind("CVKIT_FAULT_AFTER_ROW=", 0) != 0) environment.push_back(*entry);
  if (faultAfterRow)
    environment.push_back("CVKIT_FAULT_AFTER_ROW=" + std::to_string(faultAfterRow));
  auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
  };
  std::vector<std::string> argv = args;
  std::vector<char*> argvList = pointers(argv), environmentList = pointers(environment);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, argvList[0], &actions, nullptr, argvList.data(), environmentList.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }

  // Read what it prints until it closes its output or its time is up; then the rest.
  LoopRun run;
  std::string output;
  const auto deadline = SteadyClock::now() + limit;
  for (bool open = true; open;) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now()).count();
    if (!run.killedByTest && left <= 0) {
      kill(pid, SIGKILL);
      run.killedByTest = true;
    }
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, run.killedByTest ? -1 : static_cast<int>(left)) < 0 && errno != EINTR)
      break;
    if (ready.revents == 0) continue;
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got > 0) output.append(buffer, static_cast<size_t>(got));
    open = got > 0 || (got < 0 && errno == EINTR);
  }
  close(out[0]);
  waitpid(pid, &run.status, 0);

  // Only whole lines were reported: a line cut short by the kill is no report.
  for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
       start = end + 1)
    run.tags.push_back(output.substr(start, end - start));
  return run;
}

// The Address2 of the agency row and of each of its contacts, in key order.
std::vector<std::string> StoredTags(Connection& db) {
  const QueryResult rows = db.Query(
      "SELECT Address2 FROM (SELECT 0 AS SeqNo, Address2 FROM Agency WHERE AgencyNo = 1 "
      "UNION ALL SELECT SeqNo, Address2 FROM AgenContact WHERE AgencyNo = 1) AS Rows "
      "ORDER BY SeqNo");
  std::vector<std::string> tags;
  for (size_t i = 0; i < rows.RowCount(); ++i) tags.push_back(CStr(rows.Value(i, "Address2")));
  return tags;
}

// Checks the database after a run: it is whole, and every row of the agency is still there
// and carries one tag, which is one of `allowed`. Returns the agency row's tag.
std::string CheckOneTag(Connection& db, const std::set<std::string>& allowed) {
  EXPECT_EQ(CStr(db.Query("PRAGMA integrity_check").Value(0, "integrity_check")), "ok");
  const std::vector<std::string> tags = StoredTags(db);
  EXPECT_EQ(tags.size(), static_cast<size_t>(kRows)) << "a row of the agency went missing";
  if (tags.empty()) return "";
  EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()).size(), 1u)
      << "the rows carry a mix of tags: " << ::testing::PrintToString(tags);
  EXPECT_TRUE(allowed.count(tags.front())) << "stored tag " << tags.front();
  return tags.front();
}

TEST(RecordSaveKillTest, EveryRowOfAKilledSaveCarriesOneTag) {
#ifndef CVKIT_SAVE_LOOP_PATH
  GTEST_SKIP() << "the save loop (cvkit_save_loop) is not part of this build";
#else
  const std::string saveLoop = CVKIT_SAVE_LOOP_PATH;
  if (!std::filesystem::exists(saveLoop))
    GTEST_SKIP() << "the save loop is not built: " << saveLoop << " is missing";

  const auto database = testing::TestDatabase::Create(SqlDialect::kSQLite);
  const std::string location = database->Location();
  CreateDatabase(location, /*withSampleData=*/false);
  auto db = ThreadConnection(location);
  db->Execute(
      "INSERT INTO Agency (AgencyNo, AgencyId, AgencyName, Address2, LastUpdated) "
      "VALUES (1, 'KILL', 'Kill Test Township Police', 'start', '2026-03-02T09:00:00.000')");
  for (int seqNo = 1; seqNo <= kContacts; ++seqNo) {
    db->Execute(
        "INSERT INTO AgenContact (AgencyNo, SeqNo, LastName, FirstName, Address2, LastUpdated) "
        "VALUES (1, ?, ?, 'Pat', 'start', '2026-03-02T09:00:00.000')",
        {Variant(int32_t{seqNo}), Variant("Contact" + std::to_string(seqNo))});
  }

  // The rounds: first a kill at each fault point, then kills after random delays while the
  // budget lasts.
  std::vector<int> rounds;
  for (int k = 1; k <= kRows; ++k) rounds.push_back(k);
  rounds.insert(rounds.end(), kRandomRounds, 0);
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> delay(30, 600);

  const auto start = SteadyClock::now();
  std::string stored = "start";
  int randomRounds = 0, savesReported = 0;
  for (size_t round = 0; round < rounds.size(); ++round) {
    const int faultAfterRow = rounds[round];
    if (!faultAfterRow && SteadyClock::now() - start > kRandomBudget) break;
    const milliseconds limit(faultAfterRow ? 20000 : delay(random));
    const std::string prefix = "k" + std::to_string(round + 1);
    SCOPED_TRACE(faultAfterRow ? "killed after row statement " + std::to_string(faultAfterRow)
                               : "killed after " + std::to_string(limit.count()) + " ms");

    const LoopRun run = RunSaveLoop({saveLoop, location, "1", prefix}, faultAfterRow, limit);
    ASSERT_TRUE(run.KilledBySignal())
        << "the save loop ended on its own (status " << run.status << "); see its error above";
    std::set<std::string> allowed;
    if (faultAfterRow) {
      // The fault point ends the first save before its commit: nothing of it may land.
      EXPECT_FALSE(run.killedByTest) << "the fault point did not fire";
      EXPECT_TRUE(run.tags.empty());
      allowed = {stored};
    } else {
      // The last reported save, or the one in flight if its commit made it before the kill.
      ++randomRounds;
      savesReported += static_cast<int>(run.tags.size());
      allowed = {run.tags.empty() ? stored : run.tags.back(),
                 prefix + "-" + std::to_string(run.tags.size() + 1)};
    }
    CheckOneTag(*db, allowed);

    // A new start saves again, over whatever the kill left.
    const LoopRun next =
        RunSaveLoop({saveLoop, location, "1", prefix + "s", "1"}, 0, milliseconds(30000));
    ASSERT_TRUE(next.ExitedCleanly())
        << "the save after the kill failed (status " << next.status << ")";
    EXPECT_EQ(next.tags, std::vector<std::string>{prefix + "s-1"});
    stored = CheckOneTag(*db, {prefix + "s-1"});
    if (HasFailure()) break;
  }
  std::printf("%d fault-point rounds and %d random rounds (%d saves reported) in %lld ms\n", kRows,
              randomRounds, savesReported,
              static_cast<long long>(
                  std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start).count()));
#endif
}

}  // namespace
}  // namespace cvkit::server
