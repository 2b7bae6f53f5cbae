// Record XML: the input is a document. When it is well formed, its document element and each
// element under it are filled into an agency, an agency contact and a user task (FillColumns,
// over the in-memory caches), and each record is then written in the display form and in the
// persist form (FillXMLElement); the persist form is read back into a new record of the
// same class.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/records/cv_agency_records.h"
#include "cvkit/records/cv_user_records.h"
#include "cvkit/xml/xml_document.h"
#include "fuzz/fuzz_harness.h"

namespace {

using RecordFactory = std::function<std::shared_ptr<cvkit::TableRecord>()>;

// Elements filled per input: the document element and the first few under it (the rows of
// a document such as "AgencyRoot" with its "Agency" and "Contacts").
constexpr int kMaxElements = 8;

cvkit::XmlNodePtr NewRecordElement() {
  auto document = std::make_shared<cvkit::XmlDocument>();
  return document->AppendChild(document->CreateElement("Row"));
}

void FillAndWrite(const RecordFactory& create, const cvkit::XmlNodePtr& element) {
  const auto record = create();
  cvkit::fuzzing::Attempt([&] { record->FillColumns(element); });
  cvkit::fuzzing::Attempt([&] { record->FillXMLElement(NewRecordElement(), false); });
  cvkit::fuzzing::Attempt([&] {
    const cvkit::XmlNodePtr persisted = NewRecordElement();
    record->FillXMLElement(persisted, true);
    create()->FillColumns(persisted);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cvkit;
  fuzzing::PrepareForInput();
  auto document = std::make_shared<XmlDocument>();
  if (!document->LoadXml(fuzzing::InputText(data, size))) return 0;

  std::vector<XmlNodePtr> elements = {document->DocumentElement()};
  for (const XmlNodePtr& child : document->DocumentElement()->ChildNodes()) {
    if (static_cast<int>(elements.size()) >= kMaxElements) break;
    if (child->NodeType() == NODE_ELEMENT) elements.push_back(child);
  }
  const std::vector<RecordFactory> classes = {
      [] { return std::make_shared<cvAgency>(); },
      [] { return std::make_shared<cvAgencyContact>(); },
      [] { return std::make_shared<cvUserTask>(); },
  };
  for (const RecordFactory& create : classes)
    for (const XmlNodePtr& element : elements) FillAndWrite(create, element);
  return 0;
}
