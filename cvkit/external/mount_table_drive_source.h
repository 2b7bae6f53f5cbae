#pragma once
// The shipped drive source on Linux: the mounts of /proc/self/mountinfo. A mount of a
// network file system (cifs, smb3, nfs, nfs4) is a network drive whose name and root folder
// are its mount point and whose share name is its source in UNC form ("//srv/data" and
// "srv:/export" become "\\srv\data" and "\\srv\export", the form stored paths use); every
// other mount is a fixed drive with no share. The drive of a path is the longest mount point
// that contains it. Mapped paths are written with "/".
//
//   cvkit::MountTableDriveSource drives;
//   drives.DriveNameOf("/mnt/cases/123");   // "/mnt/cases" when that is a cifs mount
//
// The table is read again on every call, so a mount made since is seen. An unreadable table
// gives no drives.

#include <string>
#include <string_view>
#include <vector>

#include "cvkit/external/drive_source.h"

namespace cvkit {

class MountTableDriveSource : public DriveSource {
 public:
  MountTableDriveSource();
  // Reads `mountInfoPath` instead of /proc/self/mountinfo.
  explicit MountTableDriveSource(std::string mountInfoPath);

  std::vector<DriveDescription> Drives() override;
  std::string DriveNameOf(const std::string& path) override;
  std::optional<DriveDescription> FindDrive(const std::string& name) override;
  char MappedSeparator() const override { return '/'; }

  // For the library's own use: the drives described by mountinfo text, in its order. Lines
  // that are not mountinfo lines are skipped.
  static std::vector<DriveDescription> ParseMountInfo(std::string_view text);

 private:
  std::string mountInfoPath_;
};

}  // namespace cvkit
