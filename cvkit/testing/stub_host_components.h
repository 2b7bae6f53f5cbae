#pragma once
// Settable doubles of the small host components: the client utility, the application
// information, the accident history and the workstation information.
//
//   auto app = std::make_shared<cvkit::StubApplicationInfo>("/opt/app", tempFolder);
//   cvkit::ScopedComponent<cvkit::ApplicationInfo> useApp(app);
//   auto client = std::make_shared<cvkit::StubClientUtility>(true);   // the mobile client
//   cvkit::ScopedComponent<cvkit::ClientUtility> useClient(client);
//   client->FailNewDocumentWith(cvkit::Error(7, "MSXML", "Out of memory"));
//   auto history = std::make_shared<cvkit::StubAccidentHistory>();
//   history->FailWith(cvkit::Error(3704, "ZEDezuri", "Connection closed"));
//
// The library holds the client utility and the application information once per thread:
// install them before the thread's state is (re)created. Each double belongs to one thread.

#include <optional>
#include <string>
#include <utility>

#include "cvkit/automation/error.h"
#include "cvkit/external/accident_history_service.h"
#include "cvkit/external/application_info.h"
#include "cvkit/external/desktop_client_utility.h"
#include "cvkit/external/workstation_info.h"

namespace cvkit {

// New documents and the blank test as the shipped default gives them, with counts and a
// settable failure of NewDocument.
class StubClientUtility : public DesktopClientUtility {
 public:
  explicit StubClientUtility(bool mobileFieldClient = false) : mobile_(mobileFieldClient) {}
  // The answer given at construction or by SetMobileFieldClient.
  bool IsMobileFieldClient() override { return mobile_; }
  void SetMobileFieldClient(bool mobile) { mobile_ = mobile; }
  // A new document, or the failure set by FailNewDocumentWith. Counts every call.
  std::shared_ptr<XmlDocument> NewDocument() override;
  void FailNewDocumentWith(std::optional<Error> error) { documentFailure_ = std::move(error); }
  int NewDocumentCalls() const { return documentCalls_; }
  // The shipped blank test. Counts every call.
  bool IsBlank(const Variant& value) override;
  int BlankTests() const { return blankTests_; }

 private:
  bool mobile_;
  std::optional<Error> documentFailure_;
  int documentCalls_ = 0;
  int blankTests_ = 0;
};

class StubApplicationInfo : public ApplicationInfo {
 public:
  StubApplicationInfo(std::string appPath, std::string tempFilesRoot)
      : appPath_(std::move(appPath)), tempFilesRoot_(std::move(tempFilesRoot)) {}
  std::string AppPath() override { return appPath_; }
  std::string TempFilesRoot() override { return tempFilesRoot_; }
  void SetTempFilesRoot(std::string root) { tempFilesRoot_ = std::move(root); }

 private:
  std::string appPath_;
  std::string tempFilesRoot_;
};

class StubAccidentHistory : public AccidentHistoryService {
 public:
  explicit StubAccidentHistory(bool oldAccidentsExist = false) : exist_(oldAccidentsExist) {}
  // The answer set, or the failure set by FailWith. Counts every call.
  bool OldAccidentsExist() override;
  void SetOldAccidentsExist(bool exist) { exist_ = exist; }
  // Makes every call throw `error` (nullopt: answer again).
  void FailWith(std::optional<Error> error) { failure_ = std::move(error); }
  int Calls() const { return calls_; }

 private:
  bool exist_;
  std::optional<Error> failure_;
  int calls_ = 0;
};

// A computer of the name the test gives.
class StubWorkstationInfo : public WorkstationInfo {
 public:
  explicit StubWorkstationInfo(std::string computerName) : name_(std::move(computerName)) {}
  std::string ComputerName() override { return name_; }

 private:
  std::string name_;
};

}  // namespace cvkit
