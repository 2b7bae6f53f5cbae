#pragma once
// The workstation's drives as NetworkUtils sees them: each with a name, a type, the network
// share it maps (for a network drive) and its root folder. On Windows these are the drive
// letters; the shipped Linux default lists the mounts of /proc/self/mountinfo, with network
// file systems as network drives (see mount_table_drive_source.h).
//
//   auto drives = cvkit::CreateComponent<cvkit::DriveSource>();
//   for (const auto& d : drives->Drives())
//     if (d.type == cvkit::kNetworkDrive) ...   // d.shareName "\\srv\data", d.rootFolder "Z:\"
//
// A new instance is created for each NetworkUtils; it reads the drives when asked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/object.h"

namespace cvkit {

// Drive types, numbered as the platform's scripting runtime numbers them.
enum DriveType : int32_t {
  kUnknownDrive = 0,
  kRemovableDrive = 1,
  kFixedDrive = 2,
  kNetworkDrive = 3,
  kCdRomDrive = 4,
  kRamDisk = 5,
};

struct DriveDescription {
  std::string name;  // "Z:", or a mount point on Linux
  DriveType type = kUnknownDrive;
  std::string shareName;   // "\\srv\data" for a network drive, otherwise ""
  std::string rootFolder;  // "Z:\", or the mount point on Linux
};

class DriveSource : public virtual Object {
 public:
  // Every drive, in the source's own order.
  virtual std::vector<DriveDescription> Drives() = 0;
  // The name of the drive that holds `path` ("Z:" for "Z:\x"), or "" when no drive does.
  virtual std::string DriveNameOf(const std::string& path) = 0;
  // The drive named `name`, or none when there is no such drive.
  virtual std::optional<DriveDescription> FindDrive(const std::string& name) = 0;
  // The separator the mapped side of a path is written with: '\\' on Windows, '/' on Linux.
  virtual char MappedSeparator() const = 0;
};

}  // namespace cvkit
