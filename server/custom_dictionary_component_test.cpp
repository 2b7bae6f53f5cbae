/*
 * Tests the dictionary component against a fresh database of each dialect, with several
 * "workstations" that are instances sharing the database but each using its own word list under a
 * random temporary folder. The cases cover a pull into an empty folder, pushing and pulling
 * unpushed words, a word an administrator removed, two concurrent pushes, a refused bad line, and
 * the word check on its own.
 */
#include "server/custom_dictionary_component.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cvkit/automation/error.h"
#include "server/connection_test_support.h"
#include "server/schema.h"

namespace cvkit::server {
namespace {

class CustomDictionaryTest : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so the fixture checks for the
    // skip before touching the database.
    if (IsSkipped()) return;
    ApplySchema(*Db());
    folder_ = std::filesystem::temp_directory_path() / testing::RandomName("cvkit-words-");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    DatabaseTest::TearDown();
  }

  // The word list of workstation `n`, in a folder that does not exist yet.
  std::string ListOf(int n) const {
    // Neither folder_ nor the ws<n> folder is created here; Write creates them, and the first test
    // expects a pull to produce the list where none existed.
    return (folder_ / ("ws" + std::to_string(n)) / "dictionary.txt").string();
  }
  CustomDictionaryComponent Workstation(int n) const {
    return CustomDictionaryComponent(Location(), ListOf(n));
  }

  static void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> DatabaseWords() {
    std::vector<std::string> words;
    // Workstation 0 stands in for the administrator; Words gives the table in sorted order.
    for (const auto& w : Workstation(0).Words()) words.push_back(w.word);
    return words;
  }

  std::filesystem::path folder_;
};

TEST_P(CustomDictionaryTest, PullWritesTheDatabasesWordsIntoAnEmptyFolder) {
  auto admin = Workstation(0);
  EXPECT_TRUE(admin.AddWord("perpetrator", "admin"));
  EXPECT_TRUE(admin.AddWord("Zamboni", "admin"));
  EXPECT_TRUE(admin.AddWord("naïve", "admin"));
  // The second add of the same word is refused with false, and the table keeps one row.
  EXPECT_FALSE(admin.AddWord("perpetrator", "admin"));  // each word once
  Workstation(1).PullFromDatabase();
  // Byte order puts the upper-case "Zamboni" (0x5A) before "naïve" and "perpetrator".
  EXPECT_EQ(Read(ListOf(1)), "Zamboni\nnaïve\nperpetrator\n");
  EXPECT_EQ(admin.Words().at(0).addedBy, "admin");
}

TEST_P(CustomDictionaryTest, PushAddsTheLocalWordsTheDatabaseLacksAndPullKeepsUnpushedOnes) {
  Workstation(0).AddWord("alibi", "admin");
  Write(ListOf(1), "mugshot\r\nalibi\n");  // a list saved on Windows reads alike
  Workstation(1).PullFromDatabase();       // the unpushed local word survives a pull
  // mugshot is in the list but not in the empty synced file, so the pull keeps it beside the
  // database's alibi.
  EXPECT_EQ(Read(ListOf(1)), "alibi\nmugshot\n");
  Workstation(1).PushToDatabase();
  // The second push finds mugshot in the database and inserts nothing.
  Workstation(1).PushToDatabase();  // again: nothing twice
  EXPECT_EQ(DatabaseWords(), (std::vector<std::string>{"alibi", "mugshot"}));
  // Entry 1 is mugshot, stored by the push, whose AddedBy comes from AddingUser and is never
  // empty.
  EXPECT_FALSE(Workstation(0).Words().at(1).addedBy.empty());
}

TEST_P(CustomDictionaryTest, AWordAnAdministratorRemovedIsNotPushedBack) {
  Workstation(0).AddWord("teh", "admin");
  Workstation(1).PullFromDatabase();
  Write(ListOf(1), Read(ListOf(1)) + "subpoena\n");
  EXPECT_TRUE(Workstation(0).RemoveWord("teh"));
  // The second removal finds no row and returns false.
  EXPECT_FALSE(Workstation(0).RemoveWord("teh"));
  Workstation(1).PushToDatabase();
  // teh was in the synced file from the pull and is now missing from the database, so the push
  // does not restore it.
  EXPECT_EQ(DatabaseWords(), (std::vector<std::string>{"subpoena"}));
  Workstation(1).PullFromDatabase();
  // The push recorded teh and subpoena as synced, so the pull keeps only what the database holds.
  EXPECT_EQ(Read(ListOf(1)), "subpoena\n");
}

TEST_P(CustomDictionaryTest, TwoWorkstationsPushingAtOnceBothKeepTheirWords) {
  std::string one, two;
  for (int i = 0; i < 40; ++i) {
    one += "alpha" + std::to_string(i) + "\n";
    two += "beta" + std::to_string(i) + "\n";
  }
  // 40 alpha words, 40 beta words and the shared word on both lists: 81 distinct rows are
  // expected.
  Write(ListOf(1), one + "shared\n");
  Write(ListOf(2), two + "shared\n");
  std::exception_ptr failure[2];
  std::thread a([&] {
    try {
      Workstation(1).PushToDatabase();
    } catch (...) {
      failure[0] = std::current_exception();
    }
    // Each thread drops its own connections before it ends.
    CloseThreadConnections();
  });
  std::thread b([&] {
    try {
      Workstation(2).PushToDatabase();
    } catch (...) {
      failure[1] = std::current_exception();
    }
    CloseThreadConnections();
  });
  a.join();
  b.join();
  for (const auto& f : failure) EXPECT_FALSE(f) << "a push failed";
  // "shared" is pushed by both workstations but stored once, through ON CONFLICT.
  EXPECT_EQ(DatabaseWords().size(), 81u);
}

TEST_P(CustomDictionaryTest, ABadLineRefusesThePushWholeAndThePull) {
  Write(ListOf(1), "good\nfine\n bad\n");
  try {
    Workstation(1).PushToDatabase();
    FAIL() << "a bad line was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_NE(e.Description().find("line 3 of"), std::string::npos) << e.Description();
  }
  // The list is read before any transaction opens, so the good lines were not stored either.
  EXPECT_TRUE(DatabaseWords().empty());
  EXPECT_THROW(Workstation(1).PullFromDatabase(), Error);
  EXPECT_EQ(Read(ListOf(1)), "good\nfine\n bad\n");  // left as it was
}

TEST(CustomDictionaryWords, AWordIsOnePrintableLineWithoutOuterBlanksOfAtMost100Characters) {
  const std::string hundred(100, 'x');
  std::string hundredWide;
  for (int i = 0; i < 100; ++i) hundredWide += "é";
  // Each pair is a word and whether CheckWord accepts it; lengths are counted in characters, so
  // hundredWide passes at 200 bytes.
  const std::pair<std::string, bool> cases[] = {
      {"alibi", true},
      {"two words", true},
      {"naïve", true},
      {hundred, true},
      {hundredWide, true},
      {hundred + "x", false},
      {"", false},
      {" alibi", false},
      {"alibi ", false},
      {"tab\there", false},
      {"bell\a", false},
      {"bad\xff", false},
      {"rtl\u202Eoverride", false},
  };
  for (const auto& [word, ok] : cases) {
    if (ok) {
      EXPECT_NO_THROW(CustomDictionaryComponent::CheckWord(word, "test")) << word;
    } else {
      EXPECT_THROW(CustomDictionaryComponent::CheckWord(word, "test"), Error) << word;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Databases, CustomDictionaryTest, testing::AllDialects(),
                         testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
