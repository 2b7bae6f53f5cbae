/*
 * Keeps drives in the order they were added and maps paths to drive names in Windows form.
 */
#include "cvkit/testing/windows_drive_table.h"

#include <cctype>

#include "cvkit/automation/text_functions.h"

namespace cvkit {

void WindowsDriveTable::Add(const std::string& name, DriveType type, const std::string& shareName) {
  drives_.push_back({name, type, shareName, name + "\\"});
}

std::string WindowsDriveTable::DriveNameOf(const std::string& path) {
  // A letter and a colon give the drive with its case kept, so "c:\x" gives "c:".
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
    return path.substr(0, 2);
  const auto isSlash = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() > 2 && isSlash(path[0]) && isSlash(path[1])) {
    size_t end = path.find_first_of("\\/", 2);
    // For \\srv\data\f the second separator ends the share, giving \\srv\data. When either
    // separator is missing, end stays npos and the whole path is returned.
    if (end != std::string::npos) end = path.find_first_of("\\/", end + 1);
    return path.substr(0, end);
  }
  return "";
}

std::optional<DriveDescription> WindowsDriveTable::FindDrive(const std::string& name) {
  for (const auto& drive : drives_)
    if (StrComp(drive.name, name, vbTextCompare) == 0) return drive;
  return std::nullopt;
}

}  // namespace cvkit
