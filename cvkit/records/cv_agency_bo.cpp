/*
 * Loads, saves and deletes an agency and its contacts as one XML document through an
 * AgencyService, and guards the removal of contacts. The constructor adds the contacts collection
 * as the "Contacts" part and subscribes a ContactRemovalCheck to it. LoadRecords fills the main
 * record and then the contacts from the loaded document, and FillChildElements writes the contacts
 * back under a "Contacts" element. SendSave and SendDelete pass the document, or the numeric key,
 * to the service together with the AgencyId text. The check holds the collection only weakly,
 * while this object owns both, so the check never keeps the collection alive.
 */
#include "cvkit/records/cv_agency_bo.h"

#include <string>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/data_access.h"
#include "cvkit/records/cv_agency_records.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

constexpr int32_t kHomeAgencyNo = 1;
constexpr const char* kJusticeRelationCode = "DJ";
constexpr const char* kJusticeInUse =
    "One or more records are linked to this district justice.\r\n\r\n"
    "If a new district justice has replaced this district justice, you can edit this entry to "
    "reflect the new district justice's information instead of removing it.";

Variant ValueOf(const std::shared_ptr<cvTableObject>& row, const char* column) {
  return row->Column(Variant(column))->Value();
}

// Refuses to remove a district justice of the home agency that warrants or complaints still
// use, unless an earlier contact lists the same justice.
class ContactRemovalCheck : public cvTableCollectionListener {
 public:
  ContactRemovalCheck(const std::shared_ptr<cvTableCollection>& contacts,
                      std::shared_ptr<ClientUtility> client)
      : contacts_(contacts), client_(std::move(client)) {}

  // ErrorMessage is left untouched unless every test passes, so returning early allows the
  // removal. Only a stored contact of agency 1, with relation code "DJ" and a non-blank DJNo, can
  // be refused.
  void CanRemoveItem(int16_t nIndex, std::string& ErrorMessage) override {
    const auto contacts = contacts_.lock();
    if (!contacts) return;
    const auto contact = contacts->Item(Variant(nIndex));
    if (contact->IsNew() || !(ValueOf(contact, "AgencyNo") == Variant(kHomeAgencyNo))) return;
    const auto relation = contact->Column(Variant("RelationNo"));
    // The relation column supplies its own table number, so its code is looked up in the table
    // that this column is declared against.
    const Variant code =
        std::make_shared<cvTablesCache>()->GetCode(relation->TableNumber(), relation->Value());
    if (!code.IsString() || code.StringRef() != kJusticeRelationCode) return;
    const Variant justice = ValueOf(contact, "DJNo");
    if (client_->IsBlank(justice)) return;

    // Contacts are scanned in collection order up to the one being removed, which is matched by
    // SeqNo. For example, if SeqNo 1 and 2 both name relation DJ and justice 7, removing 2 finds 1
    // and is allowed. Removing 1 stops at once and falls through to the count query.
    const Variant seqNo = ValueOf(contact, "SeqNo");
    for (const auto& earlier : contacts->NewEnum()) {
      if (ValueOf(earlier, "SeqNo") == seqNo) break;
      if (ValueOf(earlier, "RelationNo") == relation->Value() &&
          ValueOf(earlier, "DJNo") == justice)
        return;
    }

    // Any count above zero refuses the removal, and a count of zero lets it go.
    if (JusticeUseCount(CLng(justice)) > 0) ErrorMessage = kJusticeInUse;
  }

 private:
  // How many warrants and complaints name the justice `djNo`. The number goes into the
  // statement as its own decimal text, never as text from outside.
  static double JusticeUseCount(int32_t djNo) {
    const std::string number = std::to_string(djNo);
    const std::string sql =
        "SELECT SUM(SubCount) AS TotalCount FROM (" +
        ("SELECT COUNT(*) AS SubCount FROM Warrant WHERE DJNo = " + number) + " UNION ALL " +
        ("SELECT COUNT(*) AS SubCount FROM IncdCComplaint WHERE DJNo = " + number) + ") Totals";
    const auto row = CreateComponent<DataAccess>()->QueryRow(sql);
    // If no row comes back, or it has no TotalCount column, the count is 0, which allows the
    // removal.
    if (!row || !row->Exists(Variant("TotalCount"))) return 0;
    const Variant total = row->Item(Variant("TotalCount"));
    // SUM gives Null when it has no rows to add, and that Null is treated as 0.
    return total.IsNull() ? 0 : CDbl(total);
  }

  std::weak_ptr<cvTableCollection> contacts_;
  std::shared_ptr<ClientUtility> client_;
};

}  // namespace

// Creates the default service and forwards to the private constructor, which keeps the same
// service both in the base and in service_.
cvAgencyBO::cvAgencyBO() : cvAgencyBO(CreateComponent<AgencyService>()) {}

cvAgencyBO::cvAgencyBO(std::shared_ptr<AgencyService> service)
    : RecordBusinessObject({.className = "cvAgencyBO",
                            .documentName = "AgencyRoot",
                            .recordKey = "Agency",
                            .idColumn = "AgencyNo"},
                           std::make_shared<cvAgency>(), service),
      service_(std::move(service)),
      contacts_(std::make_shared<cvTableCollection>()) {
  contacts_->SetItemClassName("CVKit.cvAgencyContact");
  AddPart("Contacts", contacts_);
  // The check must be created after contacts_ exists, since it captures the collection along with
  // the client utility.
  removalCheck_ = std::make_shared<ContactRemovalCheck>(contacts_, Client());
  contacts_->Subscribe(removalCheck_);
}

// step is set before each stage, so if a stage throws, step shows which one: 1 is the service
// load, 2 the agency record, 3 the contacts.
void cvAgencyBO::LoadRecords(int32_t lKey, int& step) {
  step = 1;
  const auto document = service_->Load(lKey);
  step = 2;
  MainRecord()->FillColumns(RequireElement(document, "Agency"));
  step = 3;
  // "Contacts" is searched for directly under the document element, beside "Agency".
  contacts_->FillColumns(document->DocumentElement()->SelectSingleNode("Contacts"));
}

void cvAgencyBO::FillChildElements(const XmlNodePtr& documentElement, bool bForPersist) {
  const XmlNodePtr element =
      documentElement->AppendChild(documentElement->OwnerDocument()->CreateElement("Contacts"));
  contacts_->FillXMLElement(element, "Contact", bForPersist);
}

void cvAgencyBO::SendSave(const std::shared_ptr<XmlDocument>& document) {
  service_->Save(document, ColumnText("AgencyId"));
}

std::string cvAgencyBO::DeleteText() const { return ColumnText("AgencyId"); }

// The record is deleted by its numeric InternalID, converted with CLng, and the text comes from
// DeleteText.
void cvAgencyBO::SendDelete(const std::string& text) { service_->Delete(CLng(InternalID()), text); }

void cvAgencyBO::ChildrenSaveCompleted(const Variant& pkValue) {
  // The saved key is passed on so the contacts can finish their own save state.
  contacts_->SaveCompleted(pkValue);
}

CVKIT_REGISTER_CLASS(cvAgencyBO, "CVKit.cvAgencyBO", "cvBusinessObject");

}  // namespace cvkit
