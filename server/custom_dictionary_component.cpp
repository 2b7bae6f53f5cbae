/*
 * Keeps the CustomDictionary table and a workstation's word list in step. ReadWordList checks
 * every line with CheckWord and returns a sorted set with each word once, so one bad line throws
 * before anything is written; WriteWordList writes a set back one word a line. Pull and push
 * compare three sets: the list, the database, and the "<list>.synced" file holding what the
 * database held at the last sync, which is how a word removed from the database is told apart from
 * one added locally. Words, AddWord and RemoveWord work on the table alone, each on the calling
 * thread's connection to location_.
 */
#include "server/custom_dictionary_component.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/user_files.h"
#include "server/connection.h"
#include "server/text_checks.h"

namespace cvkit::server {
namespace {

constexpr const char* kSource = "CVKit.Server";
// Counted in code points by CheckWord, not in bytes.
constexpr size_t kLongestWord = 100;
constexpr int32_t kLongestUserId = 30;

// Shared by every thread: fileMutex guards each read and write of fileSetting.
std::mutex fileMutex;
std::string fileSetting;

using WordSet = std::set<std::string>;

// The words of the list at `path` (none when it does not exist), each checked.
WordSet ReadWordList(const std::string& path) {
  WordSet words;
  std::error_code missing;
  // A missing list reads as no words. The error-code form of exists also returns false when the
  // check itself fails, so that case counts as no list too.
  if (!std::filesystem::exists(path, missing)) return words;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(kInvalidProcedureCall, kSource, "Cannot read the word list '" + path + "'");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a list written on Windows
    CustomDictionaryComponent::CheckWord(line,
                                         "line " + std::to_string(number) + " of '" + path + "'");
    words.insert(line);
  }
  return words;
}

void WriteWordList(const std::string& path, const WordSet& words) {
  std::string text;
  for (const auto& word : words) text += word + "\n";
  // Each word ends with a newline: {"a", "b"} writes "a\nb\n", and an empty set writes an empty
  // file.
  ReplaceFileAtomically(path, text, 0644);
}

std::string SyncedFile(const std::string& wordList) { return wordList + ".synced"; }

WordSet DatabaseWords(Connection& db) {
  WordSet words;
  const QueryResult result = db.Query("SELECT Word FROM CustomDictionary");
  for (size_t row = 0; row < result.RowCount(); ++row)
    words.insert(CStr(result.Value(row, "Word")));
  return words;
}

// The library's current user, else the user the process runs as.
std::string AddingUser() {
  std::string user = CurrentUserId();
  if (user.empty()) {
    if (const passwd* entry = getpwuid(geteuid())) user = entry->pw_name;
  }
  // "unknown" keeps AddedBy non-empty when neither source names a user; Left then cuts the name to
  // kLongestUserId characters.
  if (user.empty()) user = "unknown";
  return Left(user, kLongestUserId);
}

void InsertWord(Connection& db, const std::string& word, const std::string& addedBy,
                const Date& now) {
  // ON CONFLICT turns a word that is already present, for instance one inserted by another
  // workstation's concurrent push, into no change instead of an error; the stored row keeps its
  // first AddedBy and DateAdded.
  db.Execute(
      "INSERT INTO CustomDictionary (Word, AddedBy, DateAdded) VALUES (?, ?, ?) "
      "ON CONFLICT (Word) DO NOTHING",
      {Variant(word), Variant(addedBy), Variant(now)});
}

}  // namespace

void SetCustomDictionaryFile(std::string path) {
  std::lock_guard lock(fileMutex);
  fileSetting = std::move(path);
}

std::string CustomDictionaryFile() {
  {
    std::lock_guard lock(fileMutex);
    // The lock is released before UserConfigFolder runs; only fileSetting needs it.
    if (!fileSetting.empty()) return fileSetting;
  }
  return UserConfigFolder() + "/dictionary.txt";
}

CustomDictionaryComponent::CustomDictionaryComponent(std::string location, std::string wordList)
    : location_(std::move(location)), wordList_(std::move(wordList)) {}

void CustomDictionaryComponent::CheckWord(const std::string& word, const std::string& where) {
  const auto refuse = [&](const std::string& why) {
    throw Error(kInvalidProcedureCall, kSource, "Not a dictionary word at " + where + ": " + why);
  };
  // Length and characters are judged on code points: 100 'é' are 200 bytes but 100 characters and
  // pass, while 101 'x' fail.
  const std::u32string characters = CodePoints(word);
  if (characters.empty()) refuse("the line is empty");
  if (characters.size() > kLongestWord)
    refuse("it is longer than " + std::to_string(kLongestWord) + " characters");
  for (char32_t c : characters) {
    // 0xD800 to 0xDFFF are the surrogate code points, which are no characters on their own.
    if (IsControlOrFormatCharacter(c) || (c >= 0xD800 && c <= 0xDFFF))
      refuse("it holds a character that is not printable text");
  }
  const auto isBlank = [](char32_t c) {
    // Only the two ends are tested, so an inner blank is allowed: "two words" passes, " alibi"
    // does not.
    return c == U' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
  };
  if (isBlank(characters.front()) || isBlank(characters.back()))
    refuse("it begins or ends with a blank");
}

void CustomDictionaryComponent::PullFromDatabase() {
  const WordSet local = ReadWordList(wordList_);
  const WordSet synced = ReadWordList(SyncedFile(wordList_));
  const WordSet database = DatabaseWords(*ThreadConnection(location_));
  // Example: database {alibi}, local {alibi, mugshot}, synced {alibi} gives merged {alibi,
  // mugshot}; with synced {teh, subpoena}, local {teh, subpoena} and database {subpoena}, teh is
  // dropped.
  WordSet merged = database;
  for (const auto& word : local)
    if (!synced.count(word)) merged.insert(word);  // added here and not pushed yet
  // Both lists were read above, so a bad line has already thrown before either file is written.
  WriteWordList(wordList_, merged);
  // The synced file records the database as read, not the merged list, so unpushed words stay out
  // of it until a push stores them.
  WriteWordList(SyncedFile(wordList_), database);
}

void CustomDictionaryComponent::PushToDatabase() {
  const WordSet local = ReadWordList(wordList_);
  const WordSet synced = ReadWordList(SyncedFile(wordList_));
  auto db = ThreadConnection(location_);
  const std::string user = AddingUser();
  const Date now = CreateComponent<Clock>()->Now();
  WordSet database;
  {
    Transaction tx(*db);
    // Read inside the transaction, so the test and the inserts see one state of the table.
    const WordSet before = DatabaseWords(*db);
    for (const auto& word : local) {
      // A word the database held at the last sync and lacks now was removed by an
      // administrator: it is not pushed back.
      if (!before.count(word) && !synced.count(word)) InsertWord(*db, word, user, now);
    }
    // Read again before commit, so words other workstations committed meanwhile count as stored
    // too.
    database = DatabaseWords(*db);
    tx.Commit();
  }
  // Example: synced {alibi}, local {alibi, mugshot}, and mugshot now stored gives known {alibi,
  // mugshot}; a removed word already in synced stays there, so the next pull drops it.
  WordSet known = synced;
  for (const auto& word : local)
    if (database.count(word)) known.insert(word);
  WriteWordList(SyncedFile(wordList_), known);
}

std::vector<DictionaryWord> CustomDictionaryComponent::Words() {
  const QueryResult result = ThreadConnection(location_)->Query(
      "SELECT Word, AddedBy, DateAdded FROM CustomDictionary ORDER BY Word");
  std::vector<DictionaryWord> words;
  for (size_t row = 0; row < result.RowCount(); ++row) {
    words.push_back({CStr(result.Value(row, "Word")), CStr(result.Value(row, "AddedBy")),
                     result.Value(row, "DateAdded")});
  }
  // std::sort gives byte order whatever order the database's collation returned, e.g. "Zamboni"
  // before "naïve".
  std::sort(words.begin(), words.end(),
            [](const DictionaryWord& a, const DictionaryWord& b) { return a.word < b.word; });
  return words;
}

bool CustomDictionaryComponent::AddWord(const std::string& word, const std::string& addedBy) {
  CheckWord(word, "the word given");
  auto db = ThreadConnection(location_);
  Transaction tx(*db);
  // Tested inside the transaction, so the answer and the insert belong together.
  const bool present =
      !db->Query("SELECT Word FROM CustomDictionary WHERE Word = ?", {Variant(word)}).Empty();
  if (!present) {
    const std::string user = addedBy.empty() ? AddingUser() : Left(addedBy, kLongestUserId);
    InsertWord(*db, word, user, CreateComponent<Clock>()->Now());
  }
  tx.Commit();
  return !present;
}

bool CustomDictionaryComponent::RemoveWord(const std::string& word) {
  // True only when at least one row was deleted.
  return ThreadConnection(location_)->Execute("DELETE FROM CustomDictionary WHERE Word = ?",
                                              {Variant(word)}) > 0;
}

}  // namespace cvkit::server
