/*
 * Keeps registry keys in a Store shared by the registry and every key it opens, so an open key
 * sees later Set and FailWrites calls. Names are lower-cased on every access, which makes paths
 * and value names case-insensitive. The spooler keeps printers in the order added.
 */
#include "cvkit/testing/printer_doubles.h"

#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"

namespace cvkit {
namespace {

class InMemoryKey : public RegistryKey {
 public:
  InMemoryKey(std::shared_ptr<InMemoryUserRegistry::Store> store, std::string path)
      : store_(std::move(store)), path_(std::move(path)) {}

  bool ValueExists(const std::string& name) override {
    // Indexing with [] adds an empty value map for a path not seen before.
    const auto& values = store_->keys[LCase(path_)];
    return values.count(LCase(name)) > 0;
  }
  Variant ReadValue(const std::string& name, const Variant& defaultValue) override {
    const auto& values = store_->keys[LCase(path_)];
    const auto found = values.find(LCase(name));
    return found == values.end() ? defaultValue : found->second;
  }
  void WriteText(const std::string& name, const std::string& value) override {
    // Checked before storing, so a refused write leaves both the key and the journal untouched.
    if (store_->failWrites) throw Error(75, "InMemoryUserRegistry", "writing is switched off");
    store_->keys[LCase(path_)][LCase(name)] = Variant(value);
    // The journal keeps the path and name as given, not lower-cased.
    if (store_->journal) store_->journal->push_back("write " + path_ + " " + name + "=" + value);
  }

 private:
  std::shared_ptr<InMemoryUserRegistry::Store> store_;
  std::string path_;
};

}  // namespace

std::vector<std::string> FakePrinterSpooler::PrinterNames() {
  std::vector<std::string> names;
  for (const auto& [name, printer] : printers_) names.push_back(name);
  return names;
}

std::optional<SpooledPrinter> FakePrinterSpooler::FindPrinter(const std::string& name) {
  for (const auto& [known, printer] : printers_)
    if (StrComp(known, name, vbTextCompare) == 0) return printer;
  return std::nullopt;
}

void InMemoryUserRegistry::Set(const std::string& key, const std::string& name,
                               const Variant& value) {
  store_->keys[LCase(key)][LCase(name)] = value;
}

std::shared_ptr<RegistryKey> InMemoryUserRegistry::OpenUserKey(const std::string& path) {
  return std::make_shared<InMemoryKey>(store_, path);
}

void RecordingApplicationPrinter::SetTrackDefault(bool on) {
  // Throws before journalling, so a refused turn-off records nothing.
  if (!on && failOff_)
    throw Error(5, "RecordingApplicationPrinter", "tracking cannot be turned off");
  if (journal_) journal_->push_back(on ? "track on" : "track off");
}

}  // namespace cvkit
