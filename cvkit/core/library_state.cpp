/*
 * Keeps one LibraryState per thread and builds it lazily. The first ThreadState call on a thread
 * runs start-up. The accessors below create each outside component on its first request and cache
 * it in that state.
 */
#include "cvkit/core/library_state.h"

#include "cvkit/automation/error.h"

#include "cvkit/common/cv_common.h"
#include "cvkit/core/base_module.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/error_log.h"
#include "cvkit/external/message_catalogue.h"
#include "cvkit/external/runtime_context.h"
#include "cvkit/reference/cv_ui_list.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

thread_local std::unique_ptr<LibraryState> tState;
thread_local bool tStartingUp = false;

}  // namespace

LibraryState& ThreadState() {
  // The state exists before Main runs, so calls back into ThreadState during start-up get it back
  // instead of starting up again. If Main throws, the state is dropped and the next call retries
  // start-up from scratch.
  if (!tState) {
    tState = std::make_unique<LibraryState>();
    tStartingUp = true;
    try {
      Main();
    } catch (...) {
      tStartingUp = false;
      tState.reset();
      throw;
    }
    tStartingUp = false;
  }
  return *tState;
}

bool StartingUp() { return tStartingUp; }

void RaiseObjectVariableNotSet() { RaiseRuntimeError(kObjectVariableNotSet); }

void ResetThreadState() {
  // Move the state out first, so that destructors running below see no half-torn state.
  std::unique_ptr<LibraryState> old = std::move(tState);
  old.reset();
}

ErrorLog& ThreadErrorLog() {
  auto& state = ThreadState();
  if (!state.errorLog) state.errorLog = CreateComponent<ErrorLog>();
  return *state.errorLog;
}

RuntimeContext& ThreadRuntimeContext() {
  auto& state = ThreadState();
  if (!state.runtimeContext) state.runtimeContext = CreateComponent<RuntimeContext>();
  return *state.runtimeContext;
}

MessageCatalogue& ThreadMessageCatalogue() {
  auto& state = ThreadState();
  if (!state.messageCatalogue) state.messageCatalogue = CreateComponent<MessageCatalogue>();
  return *state.messageCatalogue;
}

ConfigurationService& ThreadConfigurationService() {
  auto& state = ThreadState();
  if (!state.configurationService)
    state.configurationService = CreateComponent<ConfigurationService>();
  return *state.configurationService;
}

}  // namespace cvkit
