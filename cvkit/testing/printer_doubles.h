#pragma once
// Doubles of the printer-side components: a spooler with settable printers, a user registry
// in memory, and a printer object that records its calls. The registry and the printer
// object can share one journal, so a test sees the order of their calls.
//
//   auto journal = std::make_shared<std::vector<std::string>>();
//   auto spooler = std::make_shared<FakePrinterSpooler>();
//   spooler->Add("Office", {"HP LaserJet", "ipp://office/", 2, PaperSizeLetter});
//   auto registry = std::make_shared<InMemoryUserRegistry>(journal);
//   auto printer = std::make_shared<RecordingApplicationPrinter>(journal);
//   ... SetAppDefaultPrinter("Office") ...
//   *journal == {"track off", "write ...\Windows Device=Office,HP LaserJet,ipp://office/",
//                "track on"}

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cvkit/external/application_printer.h"
#include "cvkit/external/printer_spooler.h"
#include "cvkit/external/user_registry.h"

namespace cvkit {

using CallJournal = std::shared_ptr<std::vector<std::string>>;

class FakePrinterSpooler : public PrinterSpooler {
 public:
  void Add(const std::string& name, SpooledPrinter printer) {
    printers_.emplace_back(name, std::move(printer));
  }
  void SetDefault(const std::string& name) { default_ = name; }

  std::vector<std::string> PrinterNames() override;
  std::optional<SpooledPrinter> FindPrinter(const std::string& name) override;
  std::string DefaultPrinter() override { return default_; }

 private:
  std::vector<std::pair<std::string, SpooledPrinter>> printers_;
  std::string default_;
};

// Keys and values in memory. Writes are journalled as "write <key> <name>=<value>"; with
// FailWrites(true) every write throws Error 75 and stores nothing.
class InMemoryUserRegistry : public UserRegistry {
 public:
  explicit InMemoryUserRegistry(CallJournal journal = nullptr) {
    store_->journal = std::move(journal);
  }

  // Stores any value (a number as a Long, say) without journalling it.
  void Set(const std::string& key, const std::string& name, const Variant& value);
  void FailWrites(bool fail) { store_->failWrites = fail; }

  std::shared_ptr<RegistryKey> OpenUserKey(const std::string& path) override;

  // For the doubles' own use.
  struct Store {
    std::map<std::string, std::map<std::string, Variant>> keys;  // lower-cased names
    CallJournal journal;
    bool failWrites = false;
  };

 private:
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
};

// Records "track off" and "track on"; with FailWhenTurnedOff(true), turning tracking off
// throws Error 5.
class RecordingApplicationPrinter : public ApplicationPrinter {
 public:
  explicit RecordingApplicationPrinter(CallJournal journal) : journal_(std::move(journal)) {}
  void FailWhenTurnedOff(bool fail) { failOff_ = fail; }
  void SetTrackDefault(bool on) override;

 private:
  CallJournal journal_;
  bool failOff_ = false;
};

}  // namespace cvkit
