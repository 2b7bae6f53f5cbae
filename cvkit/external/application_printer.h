#pragma once
// The host's printing runtime as the library sees it: the application's printer object,
// which follows the default printer while its tracking is on. PrinterUtils turns tracking
// off, writes the application default printer, then turns it on again, so that the object
// re-reads the default and prints to the new printer.
//
//   class MyPrinter : public cvkit::ApplicationPrinter {
//     void SetTrackDefault(bool on) override { runtime_.trackDefault = on; }
//   };
//   cvkit::InstallComponent<cvkit::ApplicationPrinter>([] { return std::make_shared<MyPrinter>();
//   });
//
// Optional: with none installed, the default printer is still written. Errors of the
// object pass up.

#include "cvkit/automation/object.h"

namespace cvkit {

class ApplicationPrinter : public virtual Object {
 public:
  // Turns the object's tracking of the default printer on or off.
  virtual void SetTrackDefault(bool on) = 0;
};

}  // namespace cvkit
