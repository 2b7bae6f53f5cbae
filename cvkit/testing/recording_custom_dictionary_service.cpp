/*
 * Counts each pull and push before throwing any set failure, so failed calls still count.
 */
#include "cvkit/testing/recording_custom_dictionary_service.h"

namespace cvkit {

void RecordingCustomDictionaryService::PullFromDatabase() {
  ++pulls_;
  if (failure_) throw *failure_;
}

void RecordingCustomDictionaryService::PushToDatabase() {
  ++pushes_;
  if (failure_) throw *failure_;
}

}  // namespace cvkit
