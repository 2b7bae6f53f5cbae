// Saves per second on PostgreSQL with 1, 2, 4 and 8 workstations saving at once, through
// cvAgencyBO on the server component, against raw libpq doing the same transactions.
//
//   BM_ConcurrentAgencySave      each workstation thread loads its own agency (ten contacts),
//                                changes every row and saves it: 11 updates under the stamp
//                                check in one transaction
//   BM_ConcurrentAgencySave_Raw  each thread runs BEGIN, the 11 compare-and-set UPDATEs
//                                (prepared once, with parameters) and COMMIT on its own
//                                agency over its own libpq connection
//
// A workstation is a thread with its own library state, connection and clock (moving on by
// a millisecond per reading), and its own agency, created for it before the timing starts,
// so the saves never conflict. Loading and changing the business object happen outside the
// timing, as in record_save_bench.cpp. The thread count is the benchmark's argument;
// items_per_second is the saves per second of all workstations together: every save made,
// over the wall time a workstation spent saving (the mean over the workstations).
//
// The server comes from CVKIT_TEST_PG (a libpq connection string, as scripts/pg-test-cluster
// prints it); every benchmark reports an error and measures nothing when it is unset. The
// program makes a new schema of the component's tables on that server and drops it at the
// end. Each workstation saves a fixed number of times, so a run is bounded in time. The
// results print as a table (--benchmark_out=<file> --benchmark_out_format=json for a file).

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/agency_bench_support.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/scoped_component.h"
#include "server/connection.h"
#include "server/server_component.h"
#include "server/sql_dialect.h"

namespace cvkit {
namespace {

using bench::ChangeEveryRow;
using bench::CityOfRound;
using bench::kContacts;
using bench::NewAgency;

// How many saves each workstation makes in one run.
constexpr int kSavesPerWorkstation = 200;

// The time every workstation's clock starts at (2025-12-09).
const Date kClockStart(46000.0);

// The stamp `milliseconds` after kClockStart, as the raw baseline writes it.
std::string StampAfter(int64_t milliseconds) {
  return server::FormatIsoTimestamp(Date(kClockStart.serial + milliseconds / 86400000.0));
}

// `server` (a libpq URI or keyword=value string) with `schema` as the search path of every
// session opened with it.
std::string WithSearchPath(const std::string& server, const std::string& schema) {
  if (server.rfind("postgresql://", 0) == 0 || server.rfind("postgres://", 0) == 0)
    return server + (server.find('?') == std::string::npos ? '?' : '&') +
           "options=-csearch_path%3D" + schema;
  return server + " options='-csearch_path=" + schema + "'";
}

// A new schema on the server, with the component's tables, made the component's database;
// dropped at the end. Every connection the component opens uses it as its search path.
class BenchSchema {
 public:
  explicit BenchSchema(std::string server)
      : server_(std::move(server)),
        name_("cvkit_bench_" + std::to_string(::getpid()) + "_" +
              std::to_string(std::time(nullptr))) {
    server::OpenConnection(server_)->Execute("CREATE SCHEMA " + name_);
    location_ = WithSearchPath(server_, name_);
    try {
      server::CreateDatabase(location_, /*withSampleData=*/false);
      server::Install(location_, server::SchemaPolicy::kRefuse);
    } catch (...) {
      Drop();
      throw;
    }
  }
  ~BenchSchema() {
    ResetThreadState();
    server::CloseThreadConnections();
    Drop();
  }
  BenchSchema(const BenchSchema&) = delete;
  BenchSchema& operator=(const BenchSchema&) = delete;

  // The libpq connection string of the schema, for the component and the raw baseline.
  const std::string& Location() const { return location_; }

 private:
  void Drop() noexcept {
    try {
      server::OpenConnection(server_)->Execute("DROP SCHEMA " + name_ + " CASCADE");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "could not drop the benchmark schema %s: %s\n", name_.c_str(), e.what());
    }
  }

  std::string server_;
  std::string name_;
  std::string location_;
  // Every thread reads its own clock: a workstation's stamps move on with its own saves.
  ScopedComponent<Clock> clock_{ComponentFactory<Clock>([] {
    thread_local auto clock = std::make_shared<FixedClock>(kClockStart, 1);
    return std::shared_ptr<Clock>(clock);
  })};
};

// The schema the benchmarks write to; none when CVKIT_TEST_PG is unset.
BenchSchema* schema = nullptr;

constexpr const char* kNoServer =
    "CVKIT_TEST_PG is not set: no PostgreSQL server to measure "
    "(eval \"$(scripts/pg-test-cluster start)\" starts one)";

// New agencies take the next number (MAX + 1), so workstations create theirs one at a time.
std::mutex creatingAgency;

// Runs `benchmark` with 1, 2, 4 and 8 workstations, each saving kSavesPerWorkstation times,
// timed by the wall clock.
void Workstations(benchmark::internal::Benchmark* benchmark) {
  for (int count : {1, 2, 4, 8}) benchmark->Threads(count);
  benchmark->Iterations(kSavesPerWorkstation)->UseRealTime();
}

// A workstation's library state for the scope of one run on its thread: a fresh start-up,
// and the thread's state and connection dropped at the end.
class Workstation {
 public:
  Workstation() { ResetThreadState(); }
  ~Workstation() {
    ResetThreadState();
    server::CloseThreadConnections(schema->Location());
  }
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;
};

void BM_ConcurrentAgencySave(benchmark::State& state) {
  if (!schema) {
    state.SkipWithError(kNoServer);
    return;
  }
  try {
    Workstation workstation;
    const Variant agencyNo = [&] {
      std::lock_guard<std::mutex> lock(creatingAgency);
      auto bo = NewAgency("WS" + std::to_string(state.thread_index()));
      bo->Save();
      return bo->InternalID();
    }();
    int round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      auto bo = std::make_shared<cvAgencyBO>();
      bo->Load(CLng(agencyNo));
      ChangeEveryRow(bo, ++round);
      state.ResumeTiming();
      bo->Save();
      if (bo->IsDirty()) {
        state.SkipWithError("a save did not land");
        break;
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcurrentAgencySave)->Apply(Workstations);

// --- the raw baseline --------------------------------------------------------------------

// One libpq connection of a raw workstation.
class RawSession {
 public:
  explicit RawSession(const std::string& location) : connection_(PQconnectdb(location.c_str())) {
    if (PQstatus(connection_) != CONNECTION_OK) Fail(nullptr);
  }
  ~RawSession() { PQfinish(connection_); }
  RawSession(const RawSession&) = delete;
  RawSession& operator=(const RawSession&) = delete;

  // Runs `sql`, which takes no parameters and returns no rows.
  void Exec(const char* sql) { Expect(PQexec(connection_, sql), PGRES_COMMAND_OK); }

  // Prepares `sql` as the statement `name` of this connection.
  void Prepare(const char* name, const char* sql) {
    Expect(PQprepare(connection_, name, sql, 0, nullptr), PGRES_COMMAND_OK);
  }

  // Runs the prepared statement `name` with `values` (as text); returns the rows it changed
  // and, in `returned`, the first value it returned, if any.
  int Run(const char* name, const std::vector<std::string>& values,
          std::string* returned = nullptr) {
    std::vector<const char*> texts;
    for (const auto& value : values) texts.push_back(value.c_str());
    PGresult* result = PQexecPrepared(connection_, name, static_cast<int>(texts.size()),
                                      texts.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result);
    if (returned && PQntuples(result) > 0) *returned = PQgetvalue(result, 0, 0);
    const int changed = std::atoi(PQcmdTuples(result));
    PQclear(result);
    return changed;
  }

 private:
  void Expect(PGresult* result, ExecStatusType expected) {
    if (PQresultStatus(result) != expected) Fail(result);
    PQclear(result);
  }
  [[noreturn]] void Fail(PGresult* result) {
    const std::string message = PQerrorMessage(connection_);
    PQclear(result);
    throw std::runtime_error(message);
  }

  PGconn* connection_;
};

void BM_ConcurrentAgencySave_Raw(benchmark::State& state) {
  if (!schema) {
    state.SkipWithError(kNoServer);
    return;
  }
  try {
    RawSession raw(schema->Location());
    // The names were created quoted, in the schema's spelling.
    raw.Prepare(
        "agency",
        "INSERT INTO \"Agency\" (\"AgencyNo\", \"AgencyId\", \"AgencyName\", \"LastUpdated\") "
        "VALUES ((SELECT COALESCE(MAX(\"AgencyNo\"), 0) + 1 FROM \"Agency\"), $1, "
        "'Benchmark Township Police', $2) RETURNING \"AgencyNo\"");
    raw.Prepare(
        "contacts",
        "INSERT INTO \"AgenContact\" (\"AgencyNo\", \"SeqNo\", \"LastName\", \"FirstName\", "
        "\"City\", \"LastUpdated\") SELECT $1::smallint, n, 'Contact' || n, 'Pat', "
        "'Bellefonte', $2::timestamp(3) FROM generate_series(1, $3::int) AS n");
    raw.Prepare("update_agency",
                "UPDATE \"Agency\" SET \"Population\" = $1, \"LastUpdated\" = $2 "
                "WHERE \"AgencyNo\" = $3 AND \"LastUpdated\" = $4 AND \"LastUpdated\" < $2");
    raw.Prepare("update_contact",
                "UPDATE \"AgenContact\" SET \"City\" = $1, \"LastUpdated\" = $2 "
                "WHERE \"AgencyNo\" = $3 AND \"SeqNo\" = $4 AND \"LastUpdated\" = $5 "
                "AND \"LastUpdated\" < $2");

    int64_t now = 0;  // milliseconds after kClockStart
    std::string stamp = StampAfter(now);
    std::string agencyNo;
    {
      std::lock_guard<std::mutex> lock(creatingAgency);
      raw.Exec("BEGIN");
      raw.Run("agency", {"WS" + std::to_string(state.thread_index()), stamp}, &agencyNo);
      raw.Run("contacts", {agencyNo, stamp, std::to_string(kContacts)});
      raw.Exec("COMMIT");
    }
    int round = 0;
    for (auto _ : state) {
      const std::string next = StampAfter(++now);
      ++round;
      raw.Exec("BEGIN");
      int changed =
          raw.Run("update_agency", {std::to_string(18342 + round), next, agencyNo, stamp});
      for (int seqNo = 1; seqNo <= kContacts; ++seqNo)
        changed += raw.Run("update_contact",
                           {CityOfRound(round), next, agencyNo, std::to_string(seqNo), stamp});
      raw.Exec("COMMIT");
      if (changed != kContacts + 1) {
        state.SkipWithError("an update did not land");
        break;
      }
      stamp = next;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcurrentAgencySave_Raw)->Apply(Workstations);

}  // namespace
}  // namespace cvkit

namespace {

// Prints the runs as a table, noting whether any of them reported an error.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
 public:
  ErrorNotingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failed = failed || run.error_occurred;
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed = false;
};

}  // namespace

// The schema is made once, before any benchmark runs, and dropped after the last. With a
// server to measure, a run that reported an error fails the program, so a script running it
// notices; without one, the errors only say why nothing was measured.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::unique_ptr<cvkit::BenchSchema> schema;
  if (const char* server = std::getenv("CVKIT_TEST_PG"); server && *server) {
    try {
      schema = std::make_unique<cvkit::BenchSchema>(server);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot make the benchmark schema: %s\n", e.what());
      return 1;
    }
    cvkit::schema = schema.get();
  }
  ErrorNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  cvkit::schema = nullptr;
  return schema && reporter.failed ? 1 : 0;
}
