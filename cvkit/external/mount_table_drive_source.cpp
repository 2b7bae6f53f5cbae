/*
 * Turns the lines of a mountinfo file into drive descriptions. Each line is split at its "-"
 * separator: the mount point is the fifth field before it, and the file-system type and source
 * follow it. Drives reads the file again on every call. DriveNameOf and FindDrive build on Drives,
 * choosing the longest containing mount point or the last mount with a matching name.
 */
#include "cvkit/external/mount_table_drive_source.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace cvkit {
namespace {

// mountinfo writes a blank, a tab, a line break and a backslash in its fields as \040,
// \011, \012 and \134.
std::string DecodeOctalEscapes(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs three more characters. The first digit may only be 0 to 3, which keeps the
    // value within one byte.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        // For example "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool IsNetworkFileSystem(const std::string& type) {
  return type == "cifs" || type == "smb3" || type == "nfs" || type == "nfs4";
}

// "//srv/data" (SMB) and "srv:/export" (NFS) in the UNC form stored paths use.
std::string UncFormOf(std::string source) {
  // A source already starting with "//" is kept as it is. "srv:/export" becomes "//srv" +
  // "/export".
  if (source.rfind("//", 0) != 0) {
    const size_t colon = source.find(":/");
    if (colon != std::string::npos)
      source = "//" + source.substr(0, colon) + source.substr(colon + 1);
  }
  std::replace(source.begin(), source.end(), '/', '\\');
  while (source.size() > 2 && source.back() == '\\') source.pop_back();
  return source;
}

// True when `path` is `mountPoint` or lies below it.
bool Contains(const std::string& mountPoint, const std::string& path) {
  if (path.rfind(mountPoint, 0) != 0) return false;
  // A prefix match alone would let "/mnt/case" contain "/mnt/cases"; so the next character must be
  // '/', unless the mount point is the root.
  return path.size() == mountPoint.size() || mountPoint == "/" || path[mountPoint.size()] == '/';
}

}  // namespace

MountTableDriveSource::MountTableDriveSource() : MountTableDriveSource("/proc/self/mountinfo") {}

MountTableDriveSource::MountTableDriveSource(std::string mountInfoPath)
    : mountInfoPath_(std::move(mountInfoPath)) {}

std::vector<DriveDescription> MountTableDriveSource::ParseMountInfo(std::string_view text) {
  std::vector<DriveDescription> drives;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> before;  // id, parent, device, root, mount point, options, tags
    std::string field;
    bool sawSeparator = false;
    // Fields hold their blanks as octal escapes, so splitting at whitespace keeps each field
    // whole.
    while (fields >> field) {
      if (field == "-") {
        sawSeparator = true;
        break;
      }
      before.push_back(field);
    }
    std::string type, source;
    // A line without the separator, with fewer than six fields before it, or without a type and
    // source after it, is skipped.
    if (!sawSeparator || before.size() < 6 || !(fields >> type >> source)) continue;
    DriveDescription drive;
    drive.name = drive.rootFolder = DecodeOctalEscapes(before[4]);
    if (IsNetworkFileSystem(type)) {
      drive.type = kNetworkDrive;
      // The source is decoded before it is turned into UNC form, so an escaped blank in a share
      // name survives.
      drive.shareName = UncFormOf(DecodeOctalEscapes(source));
    } else {
      drive.type = kFixedDrive;
    }
    drives.push_back(std::move(drive));
  }
  return drives;
}

std::vector<DriveDescription> MountTableDriveSource::Drives() {
  std::ifstream in(mountInfoPath_, std::ios::binary);
  // An unreadable table gives an empty list; nothing is thrown.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountInfo(text.str());
}

std::string MountTableDriveSource::DriveNameOf(const std::string& path) {
  std::string best;
  bool found = false;
  for (const auto& drive : Drives()) {
    // The longest containing mount point wins. "/" and "/mnt/cases" both contain "/mnt/cases/123",
    // so "/mnt/cases" is chosen; when no mount contains the path, "" is returned.
    if (Contains(drive.name, path) && (!found || drive.name.size() > best.size())) {
      best = drive.name;
      found = true;
    }
  }
  return best;
}

std::optional<DriveDescription> MountTableDriveSource::FindDrive(const std::string& name) {
  // A later mount on the same point hides the earlier one.
  std::optional<DriveDescription> found;
  for (auto& drive : Drives())
    if (drive.name == name) found = std::move(drive);
  // Empty when no mount has exactly this point.
  return found;
}

}  // namespace cvkit
