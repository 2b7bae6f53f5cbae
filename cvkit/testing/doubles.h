#pragma once
// The test doubles of the outside components, in one include:
//
//   ScopedComponent<I>            a scoped override of one registry entry (scoped_component.h)
//   RecordingErrorLog             keeps every Open and LogError call (recording_error_log.h)
//   FixedClock                    a settable, optionally advancing clock (fixed_clock.h)
//   InMemoryConfigurationService  settable configuration answers, call counts, failures
//                                 (in_memory_configuration_service.h)
//   MinimalDataAccess             an empty database that records its statements
//                                 (minimal_data_access.h)
//   ScriptedDataAccess            the same, with answers the test scripts
//                                 (scripted_data_access.h)
//   StubAccountService            settable account answers (stub_account_service.h)
//   InMemoryMasterListService     the master, carrier and vendor lists from fixture
//                                 documents, with call counts and failures
//                                 (in_memory_master_list_service.h, fixtures.h)
//   InMemoryAgencyService, InMemoryUserDefaultsService, InMemoryUserTaskService
//                                 the record services: documents to load, recorded calls,
//                                 failures and conflicts (in_memory_record_services.h)
//   RecordingCustomDictionaryService  (recording_custom_dictionary_service.h)
//   FakePrinterSpooler, InMemoryUserRegistry, RecordingApplicationPrinter
//                                 printers, per-user settings and the host's printer object
//                                 (printer_doubles.h)
//   StubTextFormatter             (stub_text_formatter.h)
//   WindowsDriveTable             drive letters and shares in Windows form
//                                 (windows_drive_table.h)
//   stub host components          client utility, application info, accident history
//                                 (stub_host_components.h)
//
// LibraryTest (library_fixture.h) installs the usual set for each test.
//
// A typical test swaps the doubles in, then drops the thread's library state so that
// start-up runs again with them:
//
//   auto log = std::make_shared<RecordingErrorLog>();
//   ScopedComponent<ErrorLog> useLog(log);
//   ScopedComponent<ConfigurationService> useConfig(
//       std::make_shared<InMemoryConfigurationService>());
//   ResetThreadState();

#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/in_memory_configuration_service.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/testing/in_memory_record_services.h"
#include "cvkit/testing/minimal_data_access.h"
#include "cvkit/testing/printer_doubles.h"
#include "cvkit/testing/recording_custom_dictionary_service.h"
#include "cvkit/testing/recording_error_log.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/testing/scripted_data_access.h"
#include "cvkit/testing/stub_account_service.h"
#include "cvkit/testing/stub_host_components.h"
#include "cvkit/testing/stub_text_formatter.h"
#include "cvkit/testing/windows_drive_table.h"
