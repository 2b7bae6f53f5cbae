/*
 * Exercises the library core under the LibraryTest fixture. It covers per-thread start-up and its
 * error log, per-thread singletons and current user, validation-error ranges and message offsets,
 * and the log-once convention, in which the innermost handler writes the entry and outer handlers
 * pass cvAbort on. It also covers locale strings, install options, and default values read through
 * the configuration. Most tests check the stub error log's entries to see what was logged, or that
 * nothing was.
 */
#include <gtest/gtest.h>

#include <thread>

#include "cvkit/automation/locale.h"
#include "cvkit/columns/cv_base_column.h"
#include "cvkit/columns/cv_column_ref.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/locale_api.h"
#include "cvkit/core/singletons.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/reference/cv_ui_list.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/xml/xml_document.h"
#include "cvkit/testing/stub_account_service.h"

namespace cvkit {
namespace {

class CoreTest : public LibraryTest {};

TEST_F(CoreTest, StartUpOpensTheLogOnceUnderItsName) {
  // Two Global calls run start-up only once, so the log is opened a single time under CVCOMLog.
  cvCommon::Global();
  cvCommon::Global();
  auto calls = errorLog->OpenCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].logName, "CVCOMLog");
  EXPECT_TRUE(errorLog->Entries().empty());
  // Start-up ran through every step, up to and including the UI list cache.
  EXPECT_NE(ThreadState().uiListCache, nullptr);
}

TEST_F(CoreTest, StartUpFailsAsAWholeWhenTheLogCannotBeOpened) {
  errorLog->FailOpenWith(Error(75, "log", "Path/File access error"));
  // The open failure escapes Global and leaves no state behind; once it is cleared, the next call
  // runs start-up again and opens the log a second time.
  EXPECT_THROW(cvCommon::Global(), Error);
  errorLog->FailOpenWith(std::nullopt);
  EXPECT_NE(cvCommon::Global(), nullptr);  // the next use starts again
  EXPECT_EQ(errorLog->OpenCount(), 2);
}

TEST_F(CoreTest, SingletonsArePerThread) {
  auto first = Singletons::CorvaneCore();
  EXPECT_EQ(first, Singletons::CorvaneCore());
  EXPECT_EQ(first->SystemInfo(), Singletons::CorvaneCore()->SystemInfo());
  std::shared_ptr<CoreImpl> other;
  std::thread([&] {
    other = Singletons::CorvaneCore();
    // The worker drops its own state before it exits; the singleton it saw differs from this
    // thread's.
    ResetThreadState();
  }).join();
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, first);
}

TEST_F(CoreTest, RefMakesANewReferenceEachCall) {
  auto col = std::make_shared<cvBaseColumn>();
  // Ref builds a new reference object on each call, and both wrappers point at the same column.
  auto a = Singletons::Ref(col);
  auto b = Singletons::Ref(col);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Column(), col);
  EXPECT_EQ(b->Column(), col);
}

TEST_F(CoreTest, IsValidationError) {
  struct Case {
    uint32_t number;
    bool expected;
  };
  // Values just inside and just outside the accepted range are checked, along with 0 and the
  // largest positive int32; the unsigned literals become negative when cast to int32_t.
  for (const Case& c : {Case{0xA38F07DA, true}, Case{0xA38F07E3, true}, Case{0xA38F07DF, true},
                        Case{0xA38F07D9, false}, Case{0xA38F07E4, false},
                        Case{0xA38F03E8, false}, Case{0, false}, Case{0x7FFFFFFF, false}}) {
    EXPECT_EQ(cvCommon::Global()->IsValidationError(static_cast<int32_t>(c.number)), c.expected)
        << std::hex << c.number;
  }
}

TEST_F(CoreTest, MessageCodesAndOffsets) {
  EXPECT_EQ(cvAbort, -1550908440);
  EXPECT_EQ(cvDbUpdateInProgress, -1550899431);
  EXPECT_EQ(MessageOffset(cvAbort), 1000);
  EXPECT_EQ(MessageOffset(cvValueRequired), 2019);
  EXPECT_EQ(MessageOffset(cvIdNotUnique), 9005);
  // cvLastMessage and cvUnknownMessage are aliases of existing codes, not values of their own.
  EXPECT_EQ(cvLastMessage, cvWorkflowViolation);
  EXPECT_EQ(cvUnknownMessage, cvValueRequired);
}

// A nested failure is written once, by the innermost handler; outer handlers pass cvAbort
// on with the first error's source and description.
TEST_F(CoreTest, NestedFailureIsLoggedOnce) {
  auto inner = [] {
    try {
      throw Error(53, "FileSystem", "File not found");
    } catch (...) {
      // The innermost handler logs the original error 53 once and raises cvAbort, which keeps the
      // original source and description.
      LogAndAbort({"cvInner", "Read", 2});
    }
  };
  auto outer = [&] {
    try {
      inner();
    } catch (...) {
      // This handler catches a cvAbort, which counts as already logged, so it writes nothing and
      // raises cvAbort again.
      LogAndAbort({"cvOuter", "Load", 1, LogStyle::kInProcedure});
    }
  };
  try {
    outer();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Source(), "FileSystem");
    EXPECT_EQ(e.Description(), "File not found");
  }
  auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].number, 53);
  EXPECT_EQ(entries[0].source, "cvKit: cvInner");
  EXPECT_EQ(entries[0].procedure, "Read");
  EXPECT_EQ(entries[0].detail, " Line = 2 >> File not found");
}

TEST_F(CoreTest, LogShapes) {
  struct Case {
    LogStyle style;
    std::string procedure;
    std::string detail;
  };
  const Error error(5, "x", "Bad");
  // The prefix and suffix wrap the description. The styles differ only in how the line is spelled
  // and where it goes: kInProcedure moves it into the procedure and leaves the detail empty.
  for (const Case& c : {Case{LogStyle::kLineEquals, "Op", " Line = 3 >> Pre: Bad."},
                        Case{LogStyle::kLineColon, "Op", "Line: 3 >> Pre: Bad."},
                        Case{LogStyle::kSpaceLineColon, "Op", " Line: 3 >> Pre: Bad."},
                        Case{LogStyle::kInProcedure, "Op Line = 3 >> Pre: Bad.", ""}}) {
    errorLog->Clear();
    LogOnce({"cvCommon", "Op", 3, c.style, "Pre: ", "."}, error);
    auto entries = errorLog->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, "cvKit: cvCommon");
    EXPECT_EQ(entries[0].procedure, c.procedure);
    EXPECT_EQ(entries[0].detail, c.detail);
  }
  errorLog->Clear();
  // An error that is already cvAbort counts as logged and produces no entry.
  LogOnce({"cvCommon", "Op", 3}, Error(cvAbort, "x", "already logged"));
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(CoreTest, GetLocaleInfoString) {
  // Pins the en-US locale so the expected strings below hold on any machine.
  ScopedLocale locale(EnUsLocale());
  EXPECT_EQ(GetLocaleInfoString(kLocaleUserDefault, 29), "/");
  EXPECT_EQ(GetLocaleInfoString(kLocaleUserDefault, 33), "0");
  EXPECT_EQ(GetLocaleInfoString(kLocaleUserDefault, 40), "AM");
  EXPECT_EQ(GetLocaleInfoString(kLocaleUserDefault, 20), "$");
  for (int32_t type : {20, 27, 29, 33, 35, 40, 41}) {
    std::string text = GetLocaleInfoString(kLocaleUserDefault, type);
    // No returned string keeps a terminating NUL character.
    EXPECT_TRUE(text.empty() || text.back() != '\0') << type;
  }
  try {
    // An unknown type raises error 5, and the description carries the underlying error code in
    // hex.
    GetLocaleInfoString(kLocaleUserDefault, 99999);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Description(), "GetLocaleInfoString error (error code 0x3EC)");
  }
}

TEST_F(CoreTest, InstallOptionsComeFromTheAccountService) {
  auto account = std::make_shared<StubAccountService>();
  ScopedComponent<AccountService> scope(account);
  // Repeated calls hand back the same service object.
  EXPECT_EQ(GetAccountService(), GetAccountService());
  LoadInstallOptions();
  EXPECT_EQ(ThreadState().installOptions, nullptr);  // the stub gives none by default
}

TEST_F(CoreTest, InstallOptionsFailureIsLoggedAndAborts) {
  // An empty factory leaves no account service to create, so the load fails.
  ScopedComponent<AccountService> none(ComponentFactory<AccountService>{});
  try {
    LoadInstallOptions();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
  }
  auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "cvKit: cvSystemInfo");
  EXPECT_EQ(entries[0].procedure, "LoadInstallOptions");
  // rfind from position 0 checks that the detail starts with this text.
  EXPECT_EQ(entries[0].detail.rfind(" Line = 1 >> ", 0), 0u);
}

TEST_F(CoreTest, CurrentUserIdIsPerThread) {
  EXPECT_EQ(CurrentUserId(), "");
  SetCurrentUserId("jdoe");
  EXPECT_EQ(CurrentUserId(), "jdoe");
  std::string seen = "unset";
  std::thread([&] {
    seen = CurrentUserId();
    ResetThreadState();
  }).join();
  // A new thread starts with no current user, whatever the creating thread set.
  EXPECT_EQ(seen, "");
}

TEST_F(CoreTest, SystemInfoWithoutDataAccessIsStillCreated) {
  ScopedComponent<DataAccess> none(ComponentFactory<DataAccess>{});
  // The constructor logs its failure instead of raising, so the object still exists, with no data
  // access object.
  auto info = std::make_shared<cvSystemInfo>();
  EXPECT_EQ(info->DataAccessObject(), nullptr);
  auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].procedure, "Class_Initialize");
  EXPECT_EQ(entries[0].detail.rfind("Line: 1 >> Error initializing cvSystemInfo instance: ", 0),
            0u);
}

TEST_F(CoreTest, AlternateSsnLabel) {
  struct Case {
    bool canadian;
    std::string configured;
    std::string expected;
  };
  // Under the Canadian option, an empty label or SSN in any case and with padding becomes SIN. Any
  // other label, and every value without the option, passes through as configured. The module and
  // attribute are found regardless of case.
  for (const Case& c : {Case{true, "", "SIN"}, Case{true, " ssn ", "SIN"},
                        Case{true, "Social Insurance No", "Social Insurance No"},
                        Case{false, "", ""}, Case{false, "SSN", "SSN"}}) {
    config->SetModuleOption("_Global", "Use Canadian Format for Postal Codes and SINs",
                            c.canadian);
    config->SetDefaultValue("MIPerson", "Alternate SSN Label", c.configured);
    EXPECT_EQ(Singletons::CorvaneCore()->SystemInfo()->GetDefaultValue("miperson",
                                                                       "ALTERNATE SSN LABEL"),
              c.expected)
        << c.canadian << " '" << c.configured << "'";
  }
}

TEST_F(CoreTest, GlobalDefaultValue) {
  struct Case {
    bool canadian;
    std::string attribute;
    std::string configured;
    std::string expected;
  };
  // Unset state, postal code and site type labels fall back to fixed text. The attribute name is
  // matched exactly, so "alternate State Label" gets no fallback. Under the Canadian option, a
  // configured STATE, trimmed and in any case, becomes Province.
  for (const Case& c : {Case{false, "Alternate State Label", "", "State"},
                        Case{true, "Alternate State Label", "", "Province"},
                        Case{true, "Alternate Zip Code Label", "", "Postal Code"},
                        Case{false, "Alternate Site Type Label", "", "Site Type"},
                        Case{false, "Alternate Site Label", "Post", "Post"},
                        Case{false, "alternate State Label", "", ""},
                        Case{true, "City", " STATE ", "Province"},
                        Case{false, "City", "Springfield", "Springfield"}}) {
    config->SetModuleOption("_Global", "Use Canadian Format for Postal Codes and SINs",
                            c.canadian);
    config->SetDefaultValue("_Global", c.attribute, c.configured);
    Variant value = cvCommon::Global()->GetGlobalDefaultValue(c.attribute);
    // Every answer here is a string Variant, even when it is empty.
    EXPECT_EQ(value.VarType(), vbString);
    EXPECT_EQ(value.StringRef(), c.expected) << c.attribute;
  }
  // A failing configuration yields an Empty Variant rather than a string, and nothing is logged.
  config->FailWith(Error(5, "config", "down"));
  EXPECT_TRUE(cvCommon::Global()->GetGlobalDefaultValue("City").IsEmpty());
  EXPECT_TRUE(errorLog->Entries().empty());
}

}  // namespace
}  // namespace cvkit
