#include "cvkit/external/component_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/external/built_in_message_catalogue.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/error_log.h"
#include "cvkit/external/file_error_log.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/message_catalogue.h"
#include "cvkit/external/process_runtime_context.h"
#include "cvkit/external/runtime_context.h"
#include "cvkit/external/system_clock.h"

namespace cvkit {
namespace {

// An interface of this test alone, so no other test's installation can interfere.
class Probe : public virtual Object {
 public:
  virtual int Id() = 0;
};

class NumberedProbe : public Probe {
 public:
  explicit NumberedProbe(int id) : id_(id) {}
  int Id() override { return id_; }

 private:
  int id_;
};

class FrozenClock : public Clock {
 public:
  Date Now() override { return Date(1.5); }
};

// Leaves the registry as the test found it, whatever the test installed.
class ComponentRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetComponent<Probe>();
    ResetComponent<Clock>();
  }
};

template <class Interface>
int32_t CreationError() {
  try {
    CreateComponent<Interface>();
  } catch (const Error& e) {
    return e.Number();
  }
  return 0;
}

TEST_F(ComponentRegistryTest, ShippedDefaultsNeedNoInstallation) {
  EXPECT_TRUE(HasComponent<ErrorLog>());
  EXPECT_TRUE(HasComponent<MessageCatalogue>());
  EXPECT_TRUE(HasComponent<RuntimeContext>());
  EXPECT_TRUE(HasComponent<Clock>());
  EXPECT_NE(std::dynamic_pointer_cast<FileErrorLog>(CreateComponent<ErrorLog>()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<BuiltInMessageCatalogue>(CreateComponent<MessageCatalogue>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<ProcessRuntimeContext>(CreateComponent<RuntimeContext>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(CreateComponent<Clock>()), nullptr);
}

TEST_F(ComponentRegistryTest, EveryCreationOfADefaultIsANewInstance) {
  // Per-thread state relies on this: two threads must not share a run-time context.
  EXPECT_NE(CreateComponent<RuntimeContext>(), CreateComponent<RuntimeContext>());
}

TEST_F(ComponentRegistryTest, MissingComponentRaises429NamingIt) {
  EXPECT_FALSE(HasComponent<Probe>());
  EXPECT_FALSE(HasComponent<MasterListService>());
  try {
    CreateComponent<MasterListService>();
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 429);
    EXPECT_EQ(e.Source(), "CVKit");
    EXPECT_NE(e.Description().find("ActiveX component can't create object"), std::string::npos);
    EXPECT_NE(e.Description().find("MasterListService"), std::string::npos) << e.Description();
  }
}

TEST_F(ComponentRegistryTest, InstalledFactoryIsUsedUntilReset) {
  InstallComponent<Probe>([] { return std::make_shared<NumberedProbe>(7); });
  EXPECT_TRUE(HasComponent<Probe>());
  EXPECT_EQ(CreateComponent<Probe>()->Id(), 7);

  InstallComponent<Probe>([] { return std::make_shared<NumberedProbe>(8); });
  EXPECT_EQ(CreateComponent<Probe>()->Id(), 8);

  ResetComponent<Probe>();
  EXPECT_FALSE(HasComponent<Probe>());
  EXPECT_EQ(CreationError<Probe>(), 429);
}

TEST_F(ComponentRegistryTest, OverridingADefaultAndResettingBringsTheDefaultBack) {
  InstallComponent<Clock>([] { return std::make_shared<FrozenClock>(); });
  EXPECT_EQ(CreateComponent<Clock>()->Now(), Date(1.5));
  ResetComponent<Clock>();
  EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(CreateComponent<Clock>()), nullptr);
}

TEST_F(ComponentRegistryTest, EmptyFactoryRemovesTheEntry) {
  InstallComponent<Probe>([] { return std::make_shared<NumberedProbe>(1); });
  InstallComponent<Probe>(nullptr);
  EXPECT_FALSE(HasComponent<Probe>());
}

TEST_F(ComponentRegistryTest, FactoryWithoutInstanceRaises429) {
  InstallComponent<Probe>([] { return std::shared_ptr<Probe>(); });
  EXPECT_EQ(CreationError<Probe>(), 429);
}

TEST_F(ComponentRegistryTest, FactoryErrorsPassUnchanged) {
  InstallComponent<Probe>([]() -> std::shared_ptr<Probe> { throw Error(70, "Server", "denied"); });
  EXPECT_EQ(CreationError<Probe>(), 70);
}

TEST_F(ComponentRegistryTest, FactoryMayCreateOtherComponents) {
  // The factory runs outside the registry's lock; a component built from others must not
  // deadlock.
  InstallComponent<Probe>([] {
    auto catalogue = CreateComponent<MessageCatalogue>();
    return std::make_shared<NumberedProbe>(static_cast<int>(catalogue->Text(2019).size()));
  });
  EXPECT_EQ(CreateComponent<Probe>()->Id(),
            static_cast<int>(std::string("A value is required for ").size()));
}

TEST_F(ComponentRegistryTest, ConcurrentLookupsWhileInstalling) {
  InstallComponent<Probe>([] { return std::make_shared<NumberedProbe>(1); });
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 6; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const int id = CreateComponent<Probe>()->Id();
        if (id != 1 && id != 2) ++failures;
        if (!CreateComponent<Clock>() || CreateComponent<MessageCatalogue>()->Text(2019).empty())
          ++failures;
      }
    });
  }
  std::thread writer([&] {
    for (int i = 0; !stop; ++i)
      InstallComponent<Probe>([i] { return std::make_shared<NumberedProbe>(1 + i % 2); });
  });
  for (auto& reader : readers) reader.join();
  stop = true;
  writer.join();
  EXPECT_EQ(failures, 0);
}

double LocalSerialToTheSecond() {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return JoinDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, local.tm_sec, 0});
}

TEST(SystemClockTest, ReadsTheLocalTime) {
  // Bracketed by the C library's local time, which the clock must agree with (same zone,
  // same calendar), whatever the speed of the machine. time() reads a coarse clock that may
  // lag the precise one by a tick, so the upper bound allows the second after.
  const double before = LocalSerialToTheSecond();
  const double now = SystemClock().Now().serial;
  const double after = LocalSerialToTheSecond() + 2.0 / 86400;
  EXPECT_LE(before, now);
  EXPECT_LT(now, after);
}

TEST(ProcessRuntimeContextTest, AnswersForThisProcess) {
  ProcessRuntimeContext context;
  EXPECT_EQ(context.ErrorNumber(5), 5);
  EXPECT_EQ(context.CurrentUserId(), "");
  context.SetCurrentUserId("ada");
  EXPECT_EQ(context.CurrentUserId(), "ada");
  // Each thread's context keeps its own user.
  EXPECT_EQ(ProcessRuntimeContext().CurrentUserId(), "");
  // The file name alone, as a session type check compares it with a bare name.
  EXPECT_EQ(context.ExecutableFileName(), "cvkit_external_tests");
}

}  // namespace
}  // namespace cvkit
