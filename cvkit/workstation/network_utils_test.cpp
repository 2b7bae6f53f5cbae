/*
 * Exercises NetworkUtils in three ways: against a Windows drive table standing as the drive
 * source, against the path rules alone, and against MountTableDriveSource reading a mountinfo
 * text. Both conversion directions and the round trip between them are checked.
 */
#include "cvkit/workstation/network_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/external/mount_table_drive_source.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/windows_drive_table.h"

namespace cvkit {
namespace {

class NetworkPathsTest : public LibraryTest {
 protected:
  NetworkPathsTest() {
    drives->Add("C:", kFixedDrive);
    drives->Add("Z:", kNetworkDrive, "\\\\srv\\data");
    drives->Add("Y:", kNetworkDrive, "\\\\srv\\data\\deep");  // listed later: Z: wins
  }
  std::shared_ptr<WindowsDriveTable> drives = std::make_shared<WindowsDriveTable>();
  // While this lives, drive sources created through the component registry are this table, so
  // later Add calls are seen by objects made in the test.
  ScopedComponent<DriveSource> useDrives_{drives};
};

// The "\\srv\database" case shows why prefixes are normalized first: "\\srv\data\" is no prefix of
// "\\srv\database\x\".
TEST_F(NetworkPathsTest, ConvertsBothWaysByTheRulesOfTheMappings) {
  struct Case {
    bool toMapped;
    std::string in, out;
  } cases[] = {
      {true, "\\\\srv\\data\\x", "Z:\\x"},
      {true, "\\\\SRV\\DATA\\x", "Z:\\x"},       // without regard to case
      {true, "\\\\srv\\data", "\\\\srv\\data"},  // the share itself: not strictly longer
      {true, "\\\\srv\\data\\", "\\\\srv\\data\\"},
      {true, "\\\\srv\\data\\deep\\y", "Z:\\deep\\y"},  // the first drive in order wins
      {true, "//srv/data/x", "Z:\\x"},                  // slashes come back as backslashes
      {true, "//srv/data/x/", "Z:\\x"},                 // and only a trailing "\\" is kept
      {true, "//other/x", "//other/x"},                 // unchanged keeps its slashes
      {true, "\\\\srv\\database\\x", "\\\\srv\\database\\x"},
      {false, "Z:\\x\\", "\\\\srv\\data\\x\\"},  // a trailing backslash is kept
      {false, "Z:\\x", "\\\\srv\\data\\x"},      // and none is added
      {false, "z:/x", "\\\\srv\\data\\x"},
      {false, "C:\\x", "C:\\x"},  // a local disk
      {false, "C:/x", "C:/x"},
      {false, "Q:\\x", "Q:\\x"},  // no such drive
      {false, "relative\\x", "relative\\x"},
      {false, "", ""},
  };
  auto paths = cvCommon::Global()->NetworkUtils();
  for (const auto& c : cases) {
    EXPECT_EQ(c.toMapped ? paths->ToMappedPathOrSelf(c.in) : paths->ToUncPathOrSelf(c.in), c.out)
        << (c.toMapped ? "ToMappedPathOrSelf " : "ToUncPathOrSelf ") << c.in;
  }
}

TEST_F(NetworkPathsTest, SeesMappingsMadeAfterItWasCreatedAndIsKeptByCvCommon) {
  auto paths = cvCommon::Global()->NetworkUtils();
  EXPECT_EQ(cvCommon::Global()->NetworkUtils(), paths);
  EXPECT_EQ(paths->ToMappedPathOrSelf("\\\\new\\share\\x"), "\\\\new\\share\\x");
  // The first call finds no drive for \\new\share, and the same object must convert once N: is in
  // the table.
  drives->Add("N:", kNetworkDrive, "\\\\new\\share");
  EXPECT_EQ(paths->ToMappedPathOrSelf("\\\\new\\share\\x"), "N:\\x");
}

TEST(NetworkPathRules, ReplacePrefixReplacesEveryOccurrenceAndTheNormalizingBackslashGoes) {
  EXPECT_EQ(NetworkUtils::Normalize(""), "\\");
  EXPECT_EQ(NetworkUtils::Normalize("a/b"), "a\\b\\");
  // Trace: "A\b\a\B\c" normalizes to "A\b\a\B\c\". Both "A\b\" and "a\B\" become "Z:\" without
  // regard to case, giving "Z:\Z:\c\", and the added backslash is dropped. In the next line the
  // input's own trailing backslash stays.
  EXPECT_EQ(NetworkUtils::ReplacePrefix("A\\b\\a\\B\\c", "a\\b", "Z:"), "Z:\\Z:\\c");
  EXPECT_EQ(NetworkUtils::ReplacePrefix("a\\b\\c\\", "a\\b", "Z:"), "Z:\\c\\");
  // "a" normalizes to "a\", the same as the prefix, so it is not strictly longer.
  EXPECT_FALSE(NetworkUtils::StartsWith("a", "a\\"));
  EXPECT_TRUE(NetworkUtils::StartsWith("A\\B\\c", "a/b"));
}

TEST(NetworkPathRules, ComputerNameIsTheHostName) {
  char name[256] = {};
  // Passing one less than the buffer size keeps the zeroed last byte, so the name stays terminated
  // even if it is cut short.
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(NetworkUtils().ComputerName(), std::string(name));
}

// Two network mounts (one with a blank in its mount point), a local disk below one of them,
// and the local file systems of a usual machine.
constexpr const char* kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "25 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "40 22 0:35 / /mnt/case\\040files rw,relatime shared:20 - cifs //srv/data rw,vers=3.1.1\n"
    "41 22 0:36 / /mnt/export rw,relatime shared:21 master:3 - nfs4 srv:/export/records rw\n"
    "42 40 8:17 / /mnt/case\\040files/local rw shared:22 - ext4 /dev/sdb1 rw\n"
    "not a mountinfo line\n";

TEST(MountTableDriveSource, ReadsNetworkMountsAsNetworkDrivesInUncForm) {
  const auto drives = MountTableDriveSource::ParseMountInfo(kMountInfo);
  // Six lines give five drives: the line that is no mountinfo entry is skipped, and "\040" in a
  // mount point is read as a blank.
  ASSERT_EQ(drives.size(), 5u);
  EXPECT_EQ(drives[0].type, kFixedDrive);
  EXPECT_EQ(drives[1].name, "/proc");
  EXPECT_EQ(drives[2].type, kNetworkDrive);
  EXPECT_EQ(drives[2].name, "/mnt/case files");
  EXPECT_EQ(drives[2].rootFolder, "/mnt/case files");
  // The cifs source "//srv/data" and the nfs source "srv:/export/records" both come out in share
  // form with backslashes.
  EXPECT_EQ(drives[2].shareName, "\\\\srv\\data");
  EXPECT_EQ(drives[3].shareName, "\\\\srv\\export\\records");
  EXPECT_EQ(drives[4].type, kFixedDrive);
  EXPECT_EQ(drives[4].shareName, "");
}

TEST(MountTableDriveSource, ConvertsBetweenSharePathsAndMountedPaths) {
  // mkstemp creates and names a temporary file, which then holds the mount table the drive source
  // reads and is removed at the end.
  char pattern[] = "/tmp/cvkit-mountinfo-XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(pattern) << kMountInfo;
  ScopedComponent<DriveSource> use(std::make_shared<MountTableDriveSource>(pattern));
  NetworkUtils paths;
  struct Case {
    bool toMapped;
    std::string in, out;
  } cases[] = {
      {true, "\\\\srv\\data\\x\\1.pdf", "/mnt/case files/x/1.pdf"},
      {true, "\\\\SRV\\export\\records\\2024", "/mnt/export/2024"},
      {true, "\\\\srv\\export\\other", "\\\\srv\\export\\other"},
      {false, "/mnt/case files/x/1.pdf", "\\\\srv\\data\\x\\1.pdf"},
      {false, "/mnt/export/2024", "\\\\srv\\export\\records\\2024"},
      {false, "/mnt/case files/local/a", "/mnt/case files/local/a"},  // a local disk inside
      {false, "/mnt/case filesX/a", "/mnt/case filesX/a"},            // not below the mount
      {false, "/home/a", "/home/a"},
  };
  for (const auto& c : cases) {
    const std::string out =
        c.toMapped ? paths.ToMappedPathOrSelf(c.in) : paths.ToUncPathOrSelf(c.in);
    EXPECT_EQ(out, c.out) << c.in;
    // A converted path must convert back to its input. Case is ignored because the share's case
    // comes from the mount table, as with "\\SRV\export".
    if (out != c.in) {  // and back again
      const std::string back =
          c.toMapped ? paths.ToUncPathOrSelf(out) : paths.ToMappedPathOrSelf(out);
      EXPECT_EQ(LCase(back), LCase(c.in)) << "round trip of " << c.in;
    }
  }
  std::remove(pattern);
}

}  // namespace
}  // namespace cvkit
