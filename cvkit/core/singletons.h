#pragma once
// The thread's shared objects as host code reaches them.
//
//   auto core = cvkit::Singletons::CorvaneCore();   // the same object on every call on a thread
//   auto info = core->SystemInfo();                  // created on first use
//   auto ref = cvkit::Singletons::Ref(column);       // a new column reference each call

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class cvColumn;
class cvColumnRef;
class CorvaneMailer;
class PrinterUtils;
class SessionManagerImpl;
class cvSystemInfo;

// The core facade: one per thread, holding the thread's system information.
class CoreImpl : public virtual Object {
 public:
  // The thread's cvSystemInfo, created on first use.
  std::shared_ptr<cvSystemInfo> SystemInfo();
  // The mail sender of this CoreImpl, created on first use.
  std::shared_ptr<CorvaneMailer> Mailer();

 private:
  std::shared_ptr<cvSystemInfo> systemInfo_;
  std::shared_ptr<CorvaneMailer> mailer_;
};

// Global accessors; instances may be created, and all share the thread's state.
class Singletons : public virtual Object {
 public:
  // The thread's CoreImpl (GetCoreImpl).
  static std::shared_ptr<CoreImpl> CorvaneCore();
  // A new column reference holding `col`. Each call returns a new object.
  static std::shared_ptr<cvColumnRef> Ref(const std::shared_ptr<cvColumn>& col);
  // The thread's PrinterUtils (GetPrinterUtils).
  static std::shared_ptr<cvkit::PrinterUtils> PrinterUtils();
  // The thread's session registry (GetSessionManager): one per thread, like every other
  // shared object of the library, so each thread has its own current session.
  static std::shared_ptr<SessionManagerImpl> SessionManager();
};

// For the library's own use: the thread's CoreImpl, created on first call.
std::shared_ptr<CoreImpl> GetCoreImpl();
// For the library's own use: the thread's PrinterUtils, created on first call.
std::shared_ptr<PrinterUtils> GetPrinterUtils();
// For the library's own use: the thread's session registry, created on first call.
std::shared_ptr<SessionManagerImpl> GetSessionManager();

}  // namespace cvkit
