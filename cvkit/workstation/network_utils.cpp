/*
 * Implements the path conversions as text rules over the drive source's list. Paths are normalized
 * to backslashes with a closing backslash before they are compared or replaced, so a share or root
 * folder matches only whole path components.
 */
#include "cvkit/workstation/network_utils.h"

#include <algorithm>

#include "cvkit/automation/text_functions.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/drive_source.h"
#include "cvkit/workstation/computer_name.h"

namespace cvkit {

NetworkUtils::NetworkUtils() : drives_(CreateComponent<DriveSource>()) {}

std::string NetworkUtils::Normalize(const std::string& path) {
  std::string normalized = path;
  std::replace(normalized.begin(), normalized.end(), '/', '\\');
  if (normalized.empty() || normalized.back() != '\\') normalized += '\\';
  return normalized;
}

bool NetworkUtils::StartsWith(const std::string& path, const std::string& prefix) {
  const std::string p = LCase(Normalize(path));
  const std::string f = LCase(Normalize(prefix));
  // Requiring a strictly longer path keeps the share itself from matching: "\\srv\data" and
  // "\\srv\data\" both normalize to the prefix and stay unconverted.
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

std::string NetworkUtils::ReplacePrefix(const std::string& path, const std::string& find,
                                        const std::string& replaceWith) {
  std::string result =
      Replace(Normalize(path), Normalize(find), Normalize(replaceWith), 1, -1, vbTextCompare);
  // Example: "\\srv\data\x" normalizes to "\\srv\data\x\" and becomes "Z:\x\". It then loses the
  // added backslash because the input had none.
  if (!result.empty() && result.back() == '\\' && (path.empty() || path.back() != '\\'))
    result.pop_back();
  return result;
}

std::string NetworkUtils::ToMappedPathOrSelf(const std::string& sUncPath) {
  // Drives are tried in their listed order, and the first network drive whose share holds the path
  // wins.
  for (const auto& drive : drives_->Drives()) {
    if (drive.type != kNetworkDrive || !StartsWith(sUncPath, drive.shareName)) continue;
    std::string mapped = ReplacePrefix(sUncPath, drive.shareName, drive.rootFolder);
    const char separator = drives_->MappedSeparator();
    if (separator != '\\') std::replace(mapped.begin(), mapped.end(), '\\', separator);
    return mapped;
  }
  return sUncPath;
}

std::string NetworkUtils::ToUncPathOrSelf(const std::string& sMappedPath) {
  const auto drive = drives_->FindDrive(drives_->DriveNameOf(sMappedPath));
  if (!drive || drive->type != kNetworkDrive) return sMappedPath;
  return ReplacePrefix(sMappedPath, drive->rootFolder, Normalize(drive->shareName));
}

std::string NetworkUtils::ComputerName() const { return SystemComputerName(); }

}  // namespace cvkit
