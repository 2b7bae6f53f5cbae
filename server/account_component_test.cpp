/*
 * Checks AccountComponent against every database dialect through the parameterised DatabaseTest
 * fixture, which loads sample data into a fresh database. The tests cover the shapes of the
 * install-options, installation and account documents, exact user-id matching, session counting,
 * Argon2id storage, administration refusals, Authenticate, and re-hashing when the cost setting
 * changes. The hash cost setting is global, so HashCostScope restores it, and a FixedClock
 * installed with ScopedComponent pins the dates written. PasswordHashTest exercises the static
 * hash functions without a database.
 */
#include "server/account_component.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection_test_support.h"
#include "server/server_component.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

class AccountTest : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // When the dialect is skipped, setup stops before creating a database or the component.
    if (IsSkipped()) return;
    CreateDatabase(Location(), /*withSampleData=*/true);
    accounts = std::make_unique<AccountComponent>(Location());
  }

  // Reads the column directly, bypassing the component. A NULL becomes "", so an empty result
  // means the account has no hash.
  std::string StoredHash(const std::string& userId) {
    const Variant hash =
        Db()->Query("SELECT PasswordHash FROM UserAccount WHERE UserId = ?", {Variant(userId)})
            .Value(0, "PasswordHash");
    return hash.IsNull() ? std::string() : CStr(hash);
  }

  std::unique_ptr<AccountComponent> accounts;
};

std::string Text(const XmlDocumentPtr& doc, const std::string& xpath) {
  XmlNodePtr node = doc->DocumentElement()->SelectSingleNode(xpath);
  return node ? node->Text() : "<none>";
}

TEST_P(AccountTest, InstallOptionsListEveryModuleWithItsPermissions) {
  XmlDocumentPtr options = accounts->GetInstallOptions();
  ASSERT_NE(options, nullptr);
  XmlNodePtr root = options->DocumentElement();
  // The document must hold exactly one Module element per ModuleList row.
  EXPECT_EQ(root->SelectNodes("Module")->Length(),
            CLng(Db()->Query("SELECT COUNT(*) FROM ModuleList").Rows()[0][0]));
  // The selections the library makes on this document.
  const int32_t incidentPermissions =
      CLng(Db()->Query("SELECT COUNT(*) FROM ModulePermissions WHERE ModuleKey = 'Incident'")
               .Rows()[0][0]);
  EXPECT_EQ(root->SelectNodes("Module[ModuleKey='Incident']/Permissions/Permission")->Length(),
            incidentPermissions);
  EXPECT_EQ(Text(options,
                 "Module[ModuleKey='Admin']/Permissions/Permission[OrderNum=31]/"
                 "PermissionsDesc"),
            "Custom Fields");
  // Both flag values are read through CBool, so the check holds however the document spells a
  // boolean.
  EXPECT_FALSE(CBool(Variant(Text(
      options, "Module[ModuleKey='Incident']/Permissions/Permission[OrderNum=12]/ActiveFlag"))));
  EXPECT_TRUE(CBool(Variant(Text(
      options, "Module[ModuleKey='Incident']/Permissions/Permission[OrderNum=8]/ActiveFlag"))));
  // A module without permissions of its own still has its (empty) Permissions element.
  Db()->Execute(
      "INSERT INTO ModuleList (ModuleNo, ModuleKey, ModuleName) VALUES (99, 'Bare', 'Bare')");
  EXPECT_NE(accounts->GetInstallOptions()->DocumentElement()->SelectSingleNode(
                "Module[ModuleKey='Bare']/Permissions"),
            nullptr);
}

TEST_P(AccountTest, InstallationInformationGivesTheVersion) {
  XmlDocumentPtr info = accounts->GetInstallationInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Text(info, "VersionNumber"), ComponentVersion());
  // rfind from position 0 returning 0 is a prefix test.
  EXPECT_EQ(Text(info, "Registration").rfind("CVKIT-", 0), 0u);

  // The update lock is no registration.
  Db()->Execute("INSERT INTO ProductRegistration (Registration) VALUES ('UPDATE_LOCK')");
  EXPECT_EQ(Text(accounts->GetInstallationInfo(), "VersionNumber"), ComponentVersion());
  // Once only the lock row is left, there is no registration, and the result is nullptr.
  Db()->Execute("DELETE FROM ProductRegistration WHERE Registration <> 'UPDATE_LOCK'");
  EXPECT_EQ(accounts->GetInstallationInfo(), nullptr);
}

TEST_P(AccountTest, UserAccountDocumentHoldsTheFieldsLoginReads) {
  XmlDocumentPtr account = accounts->GetUserAccount("kaoswald");
  ASSERT_NE(account, nullptr);
  struct Case {
    const char* field;
    const char* expected;
  };
  // These values come from the sample account. A NULL field reads as "" because it is an empty
  // element.
  for (const Case& c : std::vector<Case>{{"UserId", "kaoswald"},
                                         {"UserGroupNo", "2"},
                                         {"OfficerNo", "2"},
                                         {"JnetID", "JN204411"},
                                         {"FailedLoginAttempts", "0"},
                                         {"LockedUntilDate", ""},
                                         {"IsActive", "True"},
                                         {"PasswordReset", "True"},
                                         {"PasswordDate", ""}}) {
    EXPECT_EQ(Text(account, std::string("UserAccount/") + c.field), c.expected) << c.field;
  }
  // No PasswordHash element may appear anywhere in the document.
  EXPECT_EQ(account->SelectNodes("//PasswordHash")->Length(), 0);
  EXPECT_EQ(Text(accounts->GetUserAccount("kmarsh"), "UserAccount/IsActive"), "False");
  EXPECT_EQ(CStr(accounts->GetUserAccount("pnolan")
                     ->DocumentElement()
                     ->SelectSingleNode("UserAccount/OfficerNo")
                     ->GetAttribute("type")),
            "Null");

  // The lock the login path writes comes back as a date CDate reads, to the millisecond.
  const Date until(JoinDate({2024, 7, 27, 6, 0, 0, 125}));
  Db()->Execute(
      "UPDATE UserAccount SET LockedUntilDate = ?, FailedLoginAttempts = ? WHERE UserId = ?",
      {Variant(until), Variant(int16_t{2}), Variant("kaoswald")});
  account = accounts->GetUserAccount("kaoswald");
  EXPECT_EQ(CDate(Variant(Text(account, "UserAccount/LockedUntilDate"))), until);
  EXPECT_EQ(Text(account, "UserAccount/FailedLoginAttempts"), "2");
}

TEST_P(AccountTest, UserIdsMatchExactly) {
  EXPECT_EQ(accounts->GetUserAccount("KAOSWALD"), nullptr);
  EXPECT_EQ(accounts->GetUserAccount("nobody"), nullptr);
  // The user id is bound as a parameter, so this quote-laden text matches no account.
  EXPECT_EQ(accounts->GetUserAccount("kaoswald' OR '1'='1"), nullptr);
}

TEST_P(AccountTest, ConnectionCountIsTheNumberOfSessions) {
  EXPECT_EQ(accounts->GetConnectionCount(), 0);
  for (const char* user : {"kaoswald", "rcastillo"}) {
    Db()->Execute(
        "INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered) VALUES (?, ?, ?, "
        "?)",
        {Variant(user), Variant("MDT-07"), Variant(0), Variant(Date(45500.5))});
  }
  EXPECT_EQ(accounts->GetConnectionCount(), 2);
}

TEST_P(AccountTest, PasswordsAreStoredOnlyAsArgon2idHashes) {
  // The fixed time lets PasswordDate be compared exactly below.
  auto clock = std::make_shared<FixedClock>(Date(45500.5));
  ScopedComponent<Clock> useClock(clock);
  const std::string password = "Correct horse battery staple!";
  accounts->CreateUser({.userId = "jdoe", .userGroupNo = 2, .firstName = "Jane"}, password);

  const std::string hash = StoredHash("jdoe");
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  // The stored hash must not contain the password text.
  EXPECT_EQ(hash.find(password), std::string::npos);
  EXPECT_TRUE(accounts->VerifyPassword("jdoe", password));
  EXPECT_FALSE(accounts->VerifyPassword("jdoe", "correct horse battery staple!"));
  EXPECT_FALSE(accounts->VerifyPassword("jdoe", ""));
  EXPECT_FALSE(accounts->VerifyPassword("JDOE", password));

  XmlDocumentPtr account = accounts->GetUserAccount("jdoe");
  EXPECT_EQ(Text(account, "UserAccount/IsActive"), "True");
  EXPECT_EQ(Text(account, "UserAccount/PasswordReset"), "False");
  EXPECT_EQ(CDate(Variant(Text(account, "UserAccount/PasswordDate"))), Date(45500.5));
  EXPECT_EQ(account->Xml().find(hash), std::string::npos);

  // A new password replaces the old one, with a new salt, and clears reset and lock.
  Db()->Execute(
      "UPDATE UserAccount SET PasswordReset = ?, FailedLoginAttempts = ?, "
      "LockedUntilDate = ? WHERE UserId = 'jdoe'",
      {Variant(true), Variant(int16_t{2}), Variant(Date(45501.0))});
  clock->Set(Date(45510.0));
  accounts->SetPassword("jdoe", password);
  // The same password gives a different hash because each hash gets a fresh salt.
  EXPECT_NE(StoredHash("jdoe"), hash);
  EXPECT_TRUE(accounts->VerifyPassword("jdoe", password));
  account = accounts->GetUserAccount("jdoe");
  EXPECT_EQ(Text(account, "UserAccount/PasswordReset"), "False");
  EXPECT_EQ(Text(account, "UserAccount/FailedLoginAttempts"), "0");
  EXPECT_EQ(Text(account, "UserAccount/LockedUntilDate"), "");
  EXPECT_EQ(CDate(Variant(Text(account, "UserAccount/PasswordDate"))), Date(45510.0));
}

TEST_P(AccountTest, AccountsWithoutAHashMatchNoPassword) {
  // The sample account has a NULL hash, and StoredHash turns that into "".
  ASSERT_EQ(StoredHash("kaoswald"), "");
  EXPECT_FALSE(accounts->VerifyPassword("kaoswald", ""));
  EXPECT_FALSE(accounts->VerifyPassword("kaoswald", "anything"));
  EXPECT_FALSE(accounts->VerifyPassword("nobody", "anything"));
  // A damaged hash is no match either, never an error.
  Db()->Execute("UPDATE UserAccount SET PasswordHash = 'plain-text' WHERE UserId = 'kaoswald'");
  EXPECT_FALSE(accounts->VerifyPassword("kaoswald", "plain-text"));
}

TEST_P(AccountTest, AdministrationRefusesWhatWouldLeaveAnAccountUnsafe) {
  auto expectError5 = [](const std::function<void()>& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << ": expected Error 5";
    } catch (const DatabaseError&) {
      ADD_FAILURE() << what << ": expected Error 5, not a database error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall) << what;
    }
  };
  expectError5([&] { accounts->CreateUser({.userId = "jdoe"}, ""); }, "empty password");
  expectError5([&] { accounts->CreateUser({.userId = ""}, "secret"); }, "empty user id");
  expectError5([&] { accounts->SetPassword("kaoswald", ""); }, "empty new password");
  expectError5([&] { accounts->SetPassword("nobody", "secret"); }, "unknown user");
  // None of the refused calls created the account.
  EXPECT_EQ(accounts->GetUserAccount("jdoe"), nullptr);

  accounts->CreateUser({.userId = "jdoe"}, "first");
  try {
    // A second account with a taken user id is refused by the database constraint. The first
    // account and its password stay intact.
    accounts->CreateUser({.userId = "jdoe"}, "second");
    ADD_FAILURE() << "a taken user id must be refused";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.IsConstraintViolation()) << e.SqlState();
  }
  EXPECT_TRUE(accounts->VerifyPassword("jdoe", "first"));
}

// Restores the default hash cost when the test ends.
class HashCostScope {
 public:
  explicit HashCostScope(const PasswordHashSettings& cost) { SetPasswordHashSettings(cost); }
  ~HashCostScope() { SetPasswordHashSettings(previous_); }

 private:
  // Default member initialisers run before the constructor body, so the previous cost is captured
  // before the constructor changes it. The destructor restores it even when an ASSERT ends the
  // test early.
  PasswordHashSettings previous_ = GetPasswordHashSettings();
};

TEST_P(AccountTest, AuthenticateGivesTheAccountOnlyForItsPassword) {
  // A low cost of one pass and 8192 bytes (8 KiB).
  HashCostScope cheap({.passes = 1, .memoryBytes = 8192});
  accounts->CreateUser({.userId = "jdoe", .userGroupNo = 2}, "s3cret pass");
  // Disabled and locked accounts authenticate too: the library decides what follows.
  Db()->Execute("UPDATE UserAccount SET IsActive = FALSE, LockedUntilDate = ? WHERE UserId = ?",
                {Variant(Date(60000.0)), Variant("jdoe")});

  XmlDocumentPtr account = accounts->Authenticate("jdoe", "s3cret pass");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(Text(account, "UserAccount/UserId"), "jdoe");
  EXPECT_EQ(account->Xml().find(StoredHash("jdoe")), std::string::npos);
  EXPECT_EQ(account->Xml().find("s3cret"), std::string::npos);

  // A trailing space, a case change in the user id, and an unknown user all fail, each returning
  // nullptr.
  EXPECT_EQ(accounts->Authenticate("jdoe", "s3cret pass "), nullptr);
  EXPECT_EQ(accounts->Authenticate("jdoe", ""), nullptr);
  EXPECT_EQ(accounts->Authenticate("JDOE", "s3cret pass"), nullptr);
  EXPECT_EQ(accounts->Authenticate("nobody", "s3cret pass"), nullptr);
  // The sample account without a hash matches nothing, not even the empty password.
  EXPECT_EQ(accounts->Authenticate("kaoswald", ""), nullptr);
  EXPECT_EQ(accounts->Authenticate("kaoswald", "anything"), nullptr);
}

TEST_P(AccountTest, AStrongerSettingReHashesAtTheNextSignInAndAWeakerOneNever) {
  const PasswordHashSettings weak{.passes = 1, .memoryBytes = 8192};
  const PasswordHashSettings strong{.passes = 2, .memoryBytes = 16384};
  HashCostScope cost(weak);
  accounts->CreateUser({.userId = "jdoe"}, "s3cret pass");
  const std::string weakHash = StoredHash("jdoe");
  // The weak hash records exactly the weak cost, so later comparisons start from a known stored
  // cost.
  ASSERT_EQ(AccountComponent::HashCost(weakHash), weak);

  SetPasswordHashSettings(strong);
  // A refused password must leave the stored hash untouched.
  EXPECT_EQ(accounts->Authenticate("jdoe", "wrong"), nullptr);
  EXPECT_EQ(StoredHash("jdoe"), weakHash) << "a refused password re-hashed";
  // The right password under a stronger setting replaces the hash. Signing in again at an equal
  // cost keeps it.
  ASSERT_NE(accounts->Authenticate("jdoe", "s3cret pass"), nullptr);
  const std::string strongHash = StoredHash("jdoe");
  EXPECT_NE(strongHash, weakHash);
  EXPECT_EQ(AccountComponent::HashCost(strongHash), strong);
  EXPECT_NE(accounts->Authenticate("jdoe", "s3cret pass"), nullptr);
  EXPECT_EQ(StoredHash("jdoe"), strongHash) << "an equal cost re-hashed";

  // Lowered, or raised in one respect and lowered in the other: the hash stays.
  for (const PasswordHashSettings& lower :
       {weak, PasswordHashSettings{.passes = 3, .memoryBytes = 8192}}) {
    SetPasswordHashSettings(lower);
    EXPECT_NE(accounts->Authenticate("jdoe", "s3cret pass"), nullptr);
    EXPECT_EQ(StoredHash("jdoe"), strongHash);
  }
}

// Runs every AccountTest case once per dialect, each named by DialectTestName.
INSTANTIATE_TEST_SUITE_P(Databases, AccountTest, testing::AllDialects(), testing::DialectTestName);

TEST(PasswordHashTest, EachHashHasItsOwnSaltAndVerifiesOnlyItsPassword) {
  const std::string first = AccountComponent::HashPassword("s3cret");
  const std::string second = AccountComponent::HashPassword("s3cret");
  EXPECT_NE(first, second);
  EXPECT_TRUE(AccountComponent::PasswordMatchesHash("s3cret", first));
  EXPECT_TRUE(AccountComponent::PasswordMatchesHash("s3cret", second));
  EXPECT_FALSE(AccountComponent::PasswordMatchesHash("s3cret ", first));
  EXPECT_FALSE(AccountComponent::PasswordMatchesHash("s3cret", ""));
  // 500 characters exceed the crypto_pwhash_STRBYTES bound, so PasswordMatchesHash returns false
  // before calling libsodium.
  EXPECT_FALSE(AccountComponent::PasswordMatchesHash("s3cret", std::string(500, '$')));
  // Passwords are bytes: a NUL inside does not cut the password short.
  const std::string withNul = AccountComponent::HashPassword(std::string("ab\0cd", 5));
  EXPECT_FALSE(AccountComponent::PasswordMatchesHash("ab", withNul));
  EXPECT_TRUE(AccountComponent::PasswordMatchesHash(std::string("ab\0cd", 5), withNul));
}

TEST(PasswordHashTest, TheCostIsReadFromTheHashAndOnlyAStrongerOneCounts) {
  const std::string hash =
      AccountComponent::HashPassword("s3cret", {.passes = 2, .memoryBytes = 16384});
  // 16384 bytes is written as m=16 (KiB), with one lane, p=1.
  EXPECT_EQ(hash.rfind("$argon2id$v=19$m=16,t=2,p=1$", 0), 0u) << hash;
  ASSERT_EQ(AccountComponent::HashCost(hash),
            (PasswordHashSettings{.passes = 2, .memoryBytes = 16384}));
  // The argon2i prefix, the empty m= value and the text cut off after m=16 each fail the sscanf
  // match. NeedsStrongerHash then returns false even against a very high setting.
  for (const char* other : {"", "plain-text", "$argon2i$v=19$m=16,t=2,p=1$c2FsdA$aGFzaA",
                            "$argon2id$v=19$m=,t=2,p=1$c2FsdA$aGFzaA", "$argon2id$v=19$m=16"}) {
    EXPECT_EQ(AccountComponent::HashCost(other), std::nullopt) << other;
    EXPECT_FALSE(AccountComponent::NeedsStrongerHash(other, {.passes = 9, .memoryBytes = 1 << 30}));
  }
  const struct {
    uint64_t passes;
    size_t memoryBytes;
    bool stronger;
  } cases[] = {
      {2, 16384, false},
      {3, 16384, true},
      {2, 32768, true},
      {3, 32768, true},
      {1, 16384, false},
      {2, 8192, false},
      {3, 8192, false},
      {1, 32768, false},
      // libsodium keeps whole KiB: no stronger in effect.
      {2, 16384 + 1000, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AccountComponent::NeedsStrongerHash(
                  hash, {.passes = c.passes, .memoryBytes = c.memoryBytes}),
              c.stronger)
        << c.passes << " passes, " << c.memoryBytes << " bytes";
  }
}

}  // namespace
}  // namespace cvkit::server
