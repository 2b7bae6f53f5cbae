/*
 * Tests the ErrorLog component made by CreateComponent, and the MessageCatalogue. The fixture
 * points CVKIT_LOG_DIR at a fresh temporary directory, and the tests expect a log opened with an
 * empty directory to land there as CVCOMLog.log. They read the file back line by line to check
 * entry contents, the open done by LogError before Open, directory creation, the numbers Open
 * raises, and that concurrent writers leave whole lines. The catalogue tests check that each
 * message code has its own text and that unknown offsets name themselves.
 */
#include "cvkit/external/error_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/message_catalogue.h"

namespace cvkit {
namespace {

namespace fs = std::filesystem;

// Reads the file as lines without their newlines; a file that cannot be opened gives no lines, so
// a count check fails instead of throwing.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Points CVKIT_LOG_DIR at a fresh temporary directory for the test, and puts the previous
// setting back afterwards.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place and creates the directory, which is why the writable
    // buffer of pattern is passed.
    std::string pattern = (fs::temp_directory_path() / "cvkit-log-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The previous value is kept before it is overwritten, so TearDown restores it even when a
    // test sets CVKIT_LOG_DIR again.
    if (const char* old = std::getenv("CVKIT_LOG_DIR")) previous_ = old;
    setenv("CVKIT_LOG_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (previous_)
      setenv("CVKIT_LOG_DIR", previous_->c_str(), 1);
    else
      unsetenv("CVKIT_LOG_DIR");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A new error log opened as start-up opens it.
  static std::shared_ptr<ErrorLog> OpenedLog(std::string* path = nullptr) {
    auto log = CreateComponent<ErrorLog>();
    std::string filePath;
    bool opened = true;
    // Called with the arguments start-up uses: default directory, directory created, default size
    // and count, each entry flushed.
    log->Open("", "CVCOMLog", true, 0, 0, true, filePath, opened);
    EXPECT_TRUE(opened);
    if (path) *path = filePath;
    return log;
  }

  fs::path dir_;
  std::optional<std::string> previous_;
};

TEST_F(ErrorLogTest, EntryCarriesEveryTextOnOneLine) {
  std::string path;
  auto log = OpenedLog(&path);
  // An empty directory resolves through CVKIT_LOG_DIR, so the file is the log name plus .log
  // inside the fixture directory.
  EXPECT_EQ(fs::path(path), dir_ / "CVCOMLog.log");

  // The detail holds a CR LF pair; the entry must carry it as the escaped text \r\n instead of
  // breaking the line.
  log->LogError(Error(cvValueRequired, "cvInteger", "A value is required for Age"),
                "cvKit: cvColumns", "TrySetColumnValue", " Line = 3 >> first\r\nsecond");

  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  // The error number appears as 0x followed by eight upper-case hex digits.
  EXPECT_TRUE(Contains(line, "0xA38F07E3")) << line;
  EXPECT_TRUE(Contains(line, "cvKit: cvColumns")) << line;
  EXPECT_TRUE(Contains(line, "TrySetColumnValue")) << line;
  EXPECT_TRUE(Contains(line, " Line = 3 >> first\\r\\nsecond")) << line;
  EXPECT_TRUE(Contains(line, "A value is required for Age")) << line;
  EXPECT_TRUE(Contains(line, "cvInteger")) << line;
}

TEST_F(ErrorLogTest, LogErrorBeforeOpenWritesTheDefaultLog) {
  auto log = CreateComponent<ErrorLog>();
  // No Open call: this first LogError must open the default log by itself.
  log->LogError(Error(5, "CVKit", "early"), "cvKit: BaseModule", "Main", "");
  auto lines = ReadLines(dir_ / "CVCOMLog.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Contains(lines[0], "0x00000005")) << lines[0];
}

TEST_F(ErrorLogTest, MissingDirectoryIsCreated) {
  // Two levels below the fixture directory that do not exist yet; createDirectory must make both.
  const fs::path nested = dir_ / "state" / "cvkit";
  setenv("CVKIT_LOG_DIR", nested.c_str(), 1);
  std::string path;
  OpenedLog(&path)->LogError(Error(6, "CVKit", "Overflow"), "s", "p", "d");
  EXPECT_EQ(fs::path(path), nested / "CVCOMLog.log");
  EXPECT_EQ(ReadLines(path).size(), 1u);
}

TEST_F(ErrorLogTest, OpenFailures) {
  struct Case {
    std::string directory;
    std::string logName;
    bool createDirectory;
    int32_t number;
  };
  // The absent directory without createDirectory expects 75, the number Open raises when the
  // folder cannot be used; the empty, "../escape" and ".." names expect 5 and are refused before
  // any path is built.
  const std::vector<Case> cases = {
      {(dir_ / "absent").string(), "CVCOMLog", false, 75},
      {"", "", true, 5},
      {"", "../escape", true, 5},
      {"", "..", true, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory + " / " + c.logName);
    auto log = CreateComponent<ErrorLog>();
    std::string path;
    bool opened = true;
    try {
      log->Open(c.directory, c.logName, c.createDirectory, 0, 0, true, path, opened);
      ADD_FAILURE() << "no error raised";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.number);
    }
    // opened starts true, so this checks that Open clears it even when it throws.
    EXPECT_FALSE(opened);
  }
  // A failed open leaves nothing behind: no directory made when createDirectory is false, and no
  // file outside the log directory.
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.log"));
}

TEST_F(ErrorLogTest, ThreadsShareOneFileWithoutTornLines) {
  constexpr int kThreads = 4;
  constexpr int kEntries = 50;
  std::string path;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // path is written by thread 0 only and read after every join, so no two threads touch it at
    // once.
    threads.emplace_back([t, &path] {
      // Each thread has its own error log object, as each thread's library state does.
      std::string mine;
      auto log = OpenedLog(&mine);
      if (t == 0) path = mine;
      // The 200-character description makes each entry long, so lines from different threads would
      // show mixing if writes were not serialised.
      for (int i = 0; i < kEntries; ++i)
        log->LogError(Error(9, "T" + std::to_string(t), std::string(200, 'x')), "source",
                      "procedure", "entry " + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();

  auto lines = ReadLines(path);
  // 4 threads times 50 entries: exactly 200 lines, none lost and none split.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEntries));
  for (const auto& line : lines) {
    ASSERT_TRUE(Contains(line, "Number: 0x00000009")) << line;
    // The description must run whole into the next field, so no other entry was written into the
    // middle of it.
    ASSERT_TRUE(Contains(line, std::string(200, 'x') + " | Error source: T")) << line;
  }
}

TEST(MessageCatalogueTest, EveryMessageCodeHasItsOwnText) {
  struct Code {
    const char* name;
    int32_t code;
  };
  // Every code must map to a non-empty text that is not the unknown-message fallback, and no two
  // codes may share a text.
  const std::vector<Code> codes = {
      {"cvAbort", cvAbort},
      {"cvHookSignalsFailure", cvHookSignalsFailure},
      {"cvColumnNotFound", cvColumnNotFound},
      {"cvTableObjectNotFound", cvTableObjectNotFound},
      {"cvNoClassNameSet", cvNoClassNameSet},
      {"cvInvalidClassName", cvInvalidClassName},
      {"cvInvalidPKeyName", cvInvalidPKeyName},
      {"cvNoPKeyNameSet", cvNoPKeyNameSet},
      {"cvInvalidTableName", cvInvalidTableName},
      {"cvNoTableNameSet", cvNoTableNameSet},
      {"cvItemNotLoaded", cvItemNotLoaded},
      {"cvObjectNotFound", cvObjectNotFound},
      {"cvInvalidByteValue", cvInvalidByteValue},
      {"cvInvalidCurrencyValue", cvInvalidCurrencyValue},
      {"cvInvalidDateValue", cvInvalidDateValue},
      {"cvInvalidIntegerValue", cvInvalidIntegerValue},
      {"cvInvalidLongValue", cvInvalidLongValue},
      {"cvInvalidSingleValue", cvInvalidSingleValue},
      {"cvInvalidStringValue", cvInvalidStringValue},
      {"cvInvalidBooleanValue", cvInvalidBooleanValue},
      {"cvWorkflowViolation", cvWorkflowViolation},
      {"cvValueRequired", cvValueRequired},
      {"cvInvalidUserLogin", cvInvalidUserLogin},
      {"cvDeleteConflict", cvDeleteConflict},
      {"cvMIDeleteConflict", cvMIDeleteConflict},
      {"cvLinkRequired", cvLinkRequired},
      {"cvDefnLinkRequired", cvDefnLinkRequired},
      {"cvVehLinkRequired", cvVehLinkRequired},
      {"cvLocationNotFound", cvLocationNotFound},
      {"cvNoPermission", cvNoPermission},
      {"cvInvalidDateSequence", cvInvalidDateSequence},
      {"cvIncdOffnNotComplete", cvIncdOffnNotComplete},
      {"cvIncdPropNotComplete", cvIncdPropNotComplete},
      {"cvIncdVehNotComplete", cvIncdVehNotComplete},
      {"cvNoRowsFound", cvNoRowsFound},
      {"cvTableNotFound", cvTableNotFound},
      {"cvTableValueNotFound", cvTableValueNotFound},
      {"cvUpdateConflict", cvUpdateConflict},
      {"cvIdNotUnique", cvIdNotUnique},
      {"cvPrefInvalidName", cvPrefInvalidName},
      {"cvUserAccountLocked", cvUserAccountLocked},
      {"cvPasswordResetRequired", cvPasswordResetRequired},
      {"cvAlreadyLoggedIn", cvAlreadyLoggedIn},
      {"cvPasswordExpired", cvPasswordExpired},
      {"cvUserAccountDisabled", cvUserAccountDisabled},
      {"cvDbUpdateInProgress", cvDbUpdateInProgress},
  };
  auto catalogue = CreateComponent<MessageCatalogue>();
  std::set<std::string> seen;
  for (const auto& c : codes) {
    SCOPED_TRACE(c.name);
    const std::string text = catalogue->Text(MessageOffset(c.code));
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(Contains(text, "Unknown message")) << text;
    // insert gives false in second for a text already seen, which flags two codes sharing one
    // message.
    EXPECT_TRUE(seen.insert(text).second) << "shares its text with another code: " << text;
  }
}

TEST(MessageCatalogueTest, ColumnTextsTakeTheDescriptionDirectly) {
  // A typed column appends its description to the text as it stands.
  auto catalogue = CreateComponent<MessageCatalogue>();
  // Texts for typed columns end in " for ", so the column's description is appended with no
  // separator of its own: 2013 plus "Age" gives the full sentence.
  EXPECT_EQ(catalogue->Text(2013) + "Age",
            "Please enter a whole number between -32,768 and 32,767 for Age");
  EXPECT_EQ(catalogue->Text(2019) + "Last Name", "A value is required for Last Name");
  for (int32_t offset : {2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2019, 2028}) {
    const std::string text = catalogue->Text(offset);
    EXPECT_TRUE(text.ends_with(" for ")) << offset << ": " << text;
  }
}

TEST(MessageCatalogueTest, UnknownOffsetNamesTheOffset) {
  auto catalogue = CreateComponent<MessageCatalogue>();
  // Offsets with no text, 0 and a negative one included, get a fallback that contains the offset
  // itself.
  for (int32_t offset : {0, 999, 2029, 9003, 10003, -1}) {
    const std::string text = catalogue->Text(offset);
    EXPECT_TRUE(Contains(text, "Unknown message")) << text;
    EXPECT_TRUE(Contains(text, std::to_string(offset))) << text;
  }
}

}  // namespace
}  // namespace cvkit
