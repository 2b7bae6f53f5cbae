#pragma once
// A custom-dictionary double that counts its calls and can be told to fail.
//
//   auto dictionary = std::make_shared<cvkit::RecordingCustomDictionaryService>();
//   cvkit::ScopedComponent<cvkit::CustomDictionaryService> use(dictionary);
//   cvkit::cvCommon::Global()->PullCustomDictionaryFromDatabase();
//   dictionary->Pulls();                                  // 1
//   dictionary->FailWith(cvkit::Error(3704, "ZEDezuri", "Connection closed"));
//
// Belongs to one thread.

#include <optional>

#include "cvkit/automation/error.h"
#include "cvkit/external/custom_dictionary_service.h"

namespace cvkit {

class RecordingCustomDictionaryService : public CustomDictionaryService {
 public:
  // Counts the call, then throws the error set by FailWith, if any.
  void PullFromDatabase() override;
  void PushToDatabase() override;

  int Pulls() const { return pulls_; }
  int Pushes() const { return pushes_; }
  // Every later call throws `error` (after counting).
  void FailWith(const Error& error) { failure_ = error; }

 private:
  int pulls_ = 0;
  int pushes_ = 0;
  std::optional<Error> failure_;
};

}  // namespace cvkit
