#pragma once
// Converts file paths between their mapped form (Z:\cases\123, or /mnt/cases/123 on Linux)
// and their network-share form (\\server\share\cases\123), through the workstation's current
// drives, and tells the computer name. Stored files live under share paths so that every
// workstation reaches them whatever its own drive letters or mount points.
//
//   auto paths = cvCommon::Global()->NetworkUtils();
//   paths->ToMappedPathOrSelf("\\\\srv\\data\\x");   // "Z:\x" with Z: mapped to \\srv\data
//   paths->ToUncPathOrSelf("Z:\\x\\");               // "\\srv\data\x\"
//   paths->ToUncPathOrSelf("C:\\x");                 // "C:\x": a local disk, unchanged
//
// A path that is converted comes back with backslashes (the mapped side of the Linux drive
// source with "/"); a path that is not converted comes back exactly as given. Prefixes
// compare without regard to case. Not creatable by hosts: cvCommon holds one. The drive
// source is created with the object and asked on every call, so new mappings are seen.
// Errors of the drive source pass up.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class DriveSource;

class NetworkUtils : public virtual Object {
 public:
  // For the library's own use: creates the drive source through the component registry.
  NetworkUtils();

  // `sUncPath` with the share of the first network drive it lies strictly below replaced by
  // that drive's root folder; `sUncPath` unchanged when no network drive maps it.
  std::string ToMappedPathOrSelf(const std::string& sUncPath);

  // `sMappedPath` with its drive's root folder replaced by the drive's share; unchanged when
  // its drive does not exist or is no network drive. A trailing separator is kept only when
  // the path had one.
  std::string ToUncPathOrSelf(const std::string& sMappedPath);

  // The computer's name; "" when the system will not tell it.
  std::string ComputerName() const;

  // For the library's own use: the path rules the conversions are made of.
  // `path` with every "/" turned into "\" and a "\" added at the end when it has none.
  static std::string Normalize(const std::string& path);
  // True when normalized `path` is strictly longer than normalized `prefix` and begins with
  // it, compared without regard to case.
  static bool StartsWith(const std::string& path, const std::string& prefix);
  // Normalized `path` with every occurrence of normalized `find` replaced by normalized
  // `replaceWith`, without regard to case; a "\" the normalizing added at the end is dropped.
  static std::string ReplacePrefix(const std::string& path, const std::string& find,
                                   const std::string& replaceWith);

 private:
  std::shared_ptr<DriveSource> drives_;
};

}  // namespace cvkit
