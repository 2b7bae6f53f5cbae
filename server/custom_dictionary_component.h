#pragma once
// The server component's CustomDictionaryService (cvkit/external/custom_dictionary_service.h):
// the agency's custom spelling dictionary in the CustomDictionary table, and the
// workstation's copy of it as a plain UTF-8 word list, one word a line (the personal
// dictionary form common spell checkers read).
//
//   cvkit::server::CustomDictionaryComponent dictionary(location);   // the usual word list
//   dictionary.PushToDatabase();     // the words added here reach every workstation
//   dictionary.PullFromDatabase();   // and this one gets everyone else's
//
// Pull writes the database's words together with the local words not yet pushed, sorted
// and each once, replacing the list atomically: a crash never leaves half a list, and no
// local word is lost. Push adds the local words the database lacks in one transaction; two
// workstations pushing at once both keep their words. A file beside the list
// (<list>.synced) remembers the words the database held at the last pull or push, so that a
// word an administrator removed is dropped by the next pull instead of pushed back.
//
// A word is one line of printable text without blanks at either end, of at most 100
// characters. A list with any other line is refused whole (Error 5 naming the line): nothing
// of that push is stored and a pull writes nothing.
//
// Threads: an instance belongs to the thread that created it, and works on that thread's
// connection. Errors of the database and of the files pass up.

#include <string>
#include <vector>

#include "cvkit/automation/variant.h"
#include "cvkit/external/custom_dictionary_service.h"

namespace cvkit::server {

// The workstation's word list: the path set last, else "dictionary.txt" in the user's
// configuration folder ($XDG_CONFIG_HOME/cvkit, or ~/.config/cvkit). Thread-safe.
void SetCustomDictionaryFile(std::string path);
std::string CustomDictionaryFile();

struct DictionaryWord {
  std::string word;
  std::string addedBy;
  Variant dateAdded;  // a Date
};

class CustomDictionaryComponent : public CustomDictionaryService {
 public:
  // Works on the database at `location` (connection.h) and the word list at `wordList`.
  explicit CustomDictionaryComponent(std::string location,
                                     std::string wordList = CustomDictionaryFile());

  void PullFromDatabase() override;
  void PushToDatabase() override;

  // An administrator's view and acts, for the cvkit command.
  // Every word of the database, sorted.
  std::vector<DictionaryWord> Words();
  // Adds `word` as added by `addedBy`; false when the database holds it already. Throws
  // Error 5 for a word that is not one.
  bool AddWord(const std::string& word, const std::string& addedBy);
  // Removes `word`; false when the database does not hold it.
  bool RemoveWord(const std::string& word);

  // Throws Error 5 when `word` is no word; `where` names it in the message ("line 3 of ...").
  static void CheckWord(const std::string& word, const std::string& where);

 private:
  std::string location_;
  std::string wordList_;
};

}  // namespace cvkit::server
