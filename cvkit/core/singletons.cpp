/*
 * Gives host code the thread's shared objects. The Singletons statics forward to the Get*
 * functions; each of these creates its object in the thread's LibraryState on the first call and
 * returns the same pointer afterwards. CoreImpl in turn creates its own cvSystemInfo and mailer
 * lazily, once per CoreImpl instance.
 */
#include "cvkit/core/singletons.h"

#include "cvkit/columns/cv_column_ref.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/library_state.h"
#include "cvkit/workstation/corvane_mailer.h"
#include "cvkit/workstation/printer_utils.h"
#include "cvkit/workstation/session_manager.h"

namespace cvkit {

std::shared_ptr<cvSystemInfo> CoreImpl::SystemInfo() {
  if (!systemInfo_) systemInfo_ = std::make_shared<cvSystemInfo>();
  return systemInfo_;
}

std::shared_ptr<CorvaneMailer> CoreImpl::Mailer() {
  if (!mailer_) mailer_ = std::make_shared<CorvaneMailer>();
  return mailer_;
}

std::shared_ptr<CoreImpl> Singletons::CorvaneCore() { return GetCoreImpl(); }

std::shared_ptr<PrinterUtils> Singletons::PrinterUtils() { return GetPrinterUtils(); }

std::shared_ptr<SessionManagerImpl> Singletons::SessionManager() { return GetSessionManager(); }

// Unlike the other accessors, nothing is cached here: each call wraps col in a fresh cvColumnRef.
std::shared_ptr<cvColumnRef> Singletons::Ref(const std::shared_ptr<cvColumn>& col) {
  auto ref = std::make_shared<cvColumnRef>();
  ref->SetColumn(col);
  return ref;
}

std::shared_ptr<CoreImpl> GetCoreImpl() {
  auto& state = ThreadState();
  if (!state.coreImpl) state.coreImpl = std::make_shared<CoreImpl>();
  return state.coreImpl;
}

std::shared_ptr<PrinterUtils> GetPrinterUtils() {
  auto& state = ThreadState();
  if (!state.printerUtils) state.printerUtils = std::make_shared<PrinterUtils>();
  return state.printerUtils;
}

std::shared_ptr<SessionManagerImpl> GetSessionManager() {
  auto& state = ThreadState();
  if (!state.sessionManager) state.sessionManager = std::make_shared<SessionManagerImpl>();
  return state.sessionManager;
}

// Registers Singletons so that it can be created by the name "CVKit.Singletons".
CVKIT_REGISTER_CLASS(Singletons, "CVKit.Singletons");

}  // namespace cvkit
