/*
 * Counts calls to the stub client utility and accident history, and throws any failure that has
 * been set before giving an answer.
 */
#include "cvkit/testing/stub_host_components.h"

namespace cvkit {

std::shared_ptr<XmlDocument> StubClientUtility::NewDocument() {
  ++documentCalls_;
  // The count rises before the throw, so a failing call still shows in NewDocumentCalls.
  if (documentFailure_) throw *documentFailure_;
  return DesktopClientUtility::NewDocument();
}

bool StubClientUtility::IsBlank(const Variant& value) {
  ++blankTests_;
  return DesktopClientUtility::IsBlank(value);
}

bool StubAccidentHistory::OldAccidentsExist() {
  ++calls_;
  if (failure_) throw *failure_;
  return exist_;
}

}  // namespace cvkit
