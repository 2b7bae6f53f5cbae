/*
 * Implements the shared core of the record-service doubles. Load parses the stored XML text anew
 * on each call, while Save and Delete only compute an Outcome that RecordServiceDouble turns into
 * events. Each operation appends its Call before checking the injected call failure, so Calls()
 * also lists calls that threw.
 */
#include "cvkit/testing/in_memory_record_services.h"

#include <utility>

#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

InMemoryRecordService::InMemoryRecordService(std::string serviceName, std::string emptyDocument)
    : serviceName_(std::move(serviceName)), emptyDocument_(std::move(emptyDocument)) {}

void InMemoryRecordService::SetDocument(const std::string& key, const std::string& xml) {
  // Keys compare exactly. An existing key keeps its place and gets the new text; a new key is
  // appended.
  for (auto& [storedKey, storedXml] : documents_) {
    if (storedKey == key) {
      storedXml = xml;
      return;
    }
  }
  documents_.emplace_back(key, xml);
}

std::vector<std::string> InMemoryRecordService::SavedXml() const {
  std::vector<std::string> saved;
  for (const Call& call : calls_)
    if (call.operation == "Save") saved.push_back(call.document ? call.document->Xml() : "");
  return saved;
}

void InMemoryRecordService::ThrowIfFailing() const {
  if (callFailure_) throw *callFailure_;
}

std::shared_ptr<XmlDocument> InMemoryRecordService::LoadDocument(const std::string& key) {
  calls_.push_back({"Load", key, "", nullptr});
  ThrowIfFailing();
  for (const auto& [storedKey, xml] : documents_)
    if (storedKey == key) return XmlDocument::FromText(xml);
  if (!emptyDocument_.empty()) return XmlDocument::FromText(emptyDocument_);
  throw Error(cvNoRowsFound, serviceName_, "No row has the key " + key + ".");
}

InMemoryRecordService::Outcome InMemoryRecordService::RecordSave(
    const std::shared_ptr<XmlDocument>& document, const std::string& text) {
  calls_.push_back({"Save", "", text, document});
  ThrowIfFailing();
  // A conflict takes precedence over a failure set by FailSaveWith. Its err is an array of one
  // row: code, service name, catalogue text.
  if (conflict_)
    return {false,
            Variant(VariantArray{{Variant(int32_t{cvUpdateConflict}), Variant(serviceName_),
                                  Variant(MessageText(cvUpdateConflict))}}),
            Variant()};
  if (saveFailure_) return {false, *saveFailure_, Variant()};
  return {true, saveKey_, saveMessages_};
}

InMemoryRecordService::Outcome InMemoryRecordService::RecordDelete(const std::string& key,
                                                                   const std::string& text) {
  calls_.push_back({"Delete", key, text, nullptr});
  ThrowIfFailing();
  if (deleteFailure_) return {false, *deleteFailure_, Variant()};
  // A completed Delete carries no arguments, so both values stay Empty.
  return {true, Variant(), Variant()};
}

}  // namespace cvkit
