#pragma once
// A drive source in Windows form: drive letters with their types, shares and root folders,
// as a Windows workstation would list them. The drive of a path is its "X:" prefix, or the
// "\\server\share" of a UNC path, as the platform's file-system object names it.
//
//   auto drives = std::make_shared<cvkit::WindowsDriveTable>();
//   drives->Add("C:", cvkit::kFixedDrive);
//   drives->Add("Z:", cvkit::kNetworkDrive, "\\\\srv\\data");   // root folder "Z:\"
//   cvkit::ScopedComponent<cvkit::DriveSource> use(drives);

#include <string>
#include <vector>

#include "cvkit/external/drive_source.h"

namespace cvkit {

class WindowsDriveTable : public DriveSource {
 public:
  // Adds the drive `name` ("Z:") after the others; its root folder is `name` + "\".
  void Add(const std::string& name, DriveType type, const std::string& shareName = "");

  std::vector<DriveDescription> Drives() override { return drives_; }
  std::string DriveNameOf(const std::string& path) override;
  std::optional<DriveDescription> FindDrive(const std::string& name) override;
  char MappedSeparator() const override { return '\\'; }

 private:
  std::vector<DriveDescription> drives_;
};

}  // namespace cvkit
