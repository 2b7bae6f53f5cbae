#pragma once
// The library's per-thread state: every global value of the library exists once per thread.
// The first use of the library on a thread runs start-up (Main), which opens the error log
// and creates the thread's shared objects in a fixed order; the state and everything it owns
// live until the thread ends. Nothing here is shared between threads and nothing locks.
//
// Host code never touches this; library code reaches the shared objects through it.

#include <memory>
#include <string>

namespace cvkit {

class AccountService;
class ApplicationInfo;
class ClientUtility;
class ConfigurationService;
class CoreImpl;
class ErrorLog;
class MessageCatalogue;
class PrinterUtils;
class RuntimeContext;
class SessionManagerImpl;
class XmlDocument;
class cvAgenciesCache;
class cvAttachmentFoldersCache;
class cvCommon;
class cvCommonEvents;
class cvEmployeesCache;
class cvK9sCache;
class cvMasterListCache;
class cvModulesCache;
class cvOffensesCache;
class cvStreetsCache;
class cvTablesCache;
class cvUIListCache;
class cvUIListProvider;
class cvUserGroupsCache;

struct LibraryState {
  // Created by start-up, in this order.
  std::shared_ptr<ErrorLog> errorLog;
  std::shared_ptr<cvCommon> common;
  std::shared_ptr<cvCommonEvents> commonEvents;
  std::shared_ptr<cvMasterListCache> masterListCache;
  std::shared_ptr<cvAgenciesCache> agenciesCache;
  std::shared_ptr<cvEmployeesCache> employeesCache;
  std::shared_ptr<cvAttachmentFoldersCache> attachmentFoldersCache;
  std::shared_ptr<cvK9sCache> k9sCache;
  std::shared_ptr<cvModulesCache> modulesCache;
  std::shared_ptr<cvOffensesCache> offensesCache;
  std::shared_ptr<cvStreetsCache> streetsCache;
  std::shared_ptr<cvTablesCache> tablesCache;
  std::shared_ptr<cvUserGroupsCache> userGroupsCache;
  std::shared_ptr<cvUIListCache> uiListCache;

  // Created on first use.
  std::shared_ptr<CoreImpl> coreImpl;
  std::shared_ptr<AccountService> accountService;
  std::shared_ptr<ConfigurationService> configurationService;
  std::shared_ptr<RuntimeContext> runtimeContext;
  std::shared_ptr<MessageCatalogue> messageCatalogue;
  std::shared_ptr<ClientUtility> clientUtility;
  std::shared_ptr<ApplicationInfo> applicationInfo;
  std::shared_ptr<cvUIListProvider> uiListProvider;
  std::shared_ptr<PrinterUtils> printerUtils;
  std::shared_ptr<SessionManagerImpl> sessionManager;

  // Install options (none until LoadInstallOptions; dropped by a cache refresh) and the id
  // of the user who is current on this thread (empty until a login stores one).
  std::shared_ptr<XmlDocument> installOptions;
  std::string currentUserId;

  // The account document of the current user (none until a login or a user switch makes
  // one current; it changes together with currentUserId), and the installation information
  // (the product registration), read once on first need and kept.
  std::shared_ptr<XmlDocument> currentUser;
  std::shared_ptr<XmlDocument> installationInfo;
};

// The calling thread's state; runs start-up on the first call on a thread. Throws what
// opening the error log throws, and then nothing of the state is kept.
LibraryState& ThreadState();

// True while start-up runs on this thread.
bool StartingUp();

// Drops the calling thread's state (for tests): the next use of the library runs start-up
// again.
void ResetThreadState();

// Throws error 91 with its standard text.
[[noreturn]] void RaiseObjectVariableNotSet();

// `object`, or error 91 (object variable not set) when it is absent: the thread's shared
// objects are absent when start-up failed before it created them.
template <class T>
const std::shared_ptr<T>& RequireObject(const std::shared_ptr<T>& object) {
  if (!object) RaiseObjectVariableNotSet();
  return object;
}

// The thread's outside components, created on first use.
ErrorLog& ThreadErrorLog();
RuntimeContext& ThreadRuntimeContext();
MessageCatalogue& ThreadMessageCatalogue();
ConfigurationService& ThreadConfigurationService();

}  // namespace cvkit
