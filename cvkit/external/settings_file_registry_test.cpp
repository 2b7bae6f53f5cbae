/*
 * Exercises SettingsFileRegistry and UserConfigFolder against real files in a fresh temporary
 * folder for each test. It checks that values persist across registry instances with
 * case-insensitive key paths and value names. It also checks that the written file is owner-only
 * and that no temporary file is left beside it. Other tests show that a broken file raises Error
 * 75 and stays untouched, and that the configuration folder follows XDG_CONFIG_HOME, then HOME.
 */
#include "cvkit/external/settings_file_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/external/user_files.h"

namespace cvkit {
namespace {

class SettingsFileRegistryTest : public ::testing::Test {
 protected:
  SettingsFileRegistryTest() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/cvkit-registry-XXXXXX";
    folder = mkdtemp(pattern);
  }
  // Removes the folder together with every file the test wrote into it.
  ~SettingsFileRegistryTest() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

TEST_F(SettingsFileRegistryTest, KeepsValuesAcrossInstancesInAnOwnerOnlyFile) {
  const std::string file = folder + "/cvkit/registry.xml";  // the folder is made on demand
  SettingsFileRegistry registry(file);
  auto key = registry.OpenUserKey("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");
  EXPECT_FALSE(key->ValueExists("Device"));
  EXPECT_EQ(CStr(key->ReadValue("Device", Variant("none"))), "none");
  // The characters <, & and " check that the text is escaped on save and reads back unchanged.
  key->WriteText("Device", "Office <&> \"A\",drv,ipp://x/");
  key->WriteText("LegacyDefaultPrinterMode", "0");

  // A lowercased path opens the same key, and "DEVICE" below finds "Device".
  auto again = SettingsFileRegistry(file).OpenUserKey(
      "software\\microsoft\\windows nt\\currentversion\\windows");
  EXPECT_TRUE(again->ValueExists("DEVICE"));
  EXPECT_EQ(CStr(again->ReadValue("Device", Variant(""))), "Office <&> \"A\",drv,ipp://x/");
  EXPECT_EQ(CStr(again->ReadValue("LegacyDefaultPrinterMode", Variant(""))), "0");
  // Another key in the same file does not see this key's values.
  EXPECT_FALSE(SettingsFileRegistry(file).OpenUserKey("Other")->ValueExists("Device"));

  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The new file gets ReplaceFileAtomically's default mode 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder + "/cvkit"))
    ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary file left behind
}

TEST_F(SettingsFileRegistryTest, ABrokenFileIsReportedAndLeftAsItWas) {
  const std::string file = folder + "/registry.xml";
  // An unterminated element, so parsing fails.
  std::ofstream(file) << "<half";
  SettingsFileRegistry registry(file);
  auto key = registry.OpenUserKey("K");
  // Reading a broken file throws too, not only writing.
  EXPECT_THROW(key->ValueExists("V"), Error);
  try {
    key->WriteText("V", "x");
    FAIL() << "a broken file was overwritten";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 75);
    EXPECT_NE(e.Description().find(file), std::string::npos);
  }
  std::ifstream in(file);
  // The write failed before replacing anything, so the file still holds exactly its old bytes.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<half");
}

TEST_F(SettingsFileRegistryTest, ConfigFolderFollowsXdgThenHome) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string xdg = savedXdg ? savedXdg : "";
  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  EXPECT_EQ(UserConfigFolder(), "/x/config/cvkit");
  // An empty XDG_CONFIG_HOME counts as unset, so the folder falls back to HOME.
  setenv("XDG_CONFIG_HOME", "", 1);
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(UserConfigFolder(), std::string(home) + "/.config/cvkit");
  }
  // Restores the variable as it was, so later tests see the original environment.
  if (savedXdg) {
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace cvkit
