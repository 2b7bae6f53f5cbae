#pragma once
// An agency with its contacts, loaded and saved as one document ("AgencyRoot" holding
// "Agency" and "Contacts") through the server component's AgencyService. Registered as
// "CVKit.cvAgencyBO".
//
//   auto bo = std::make_shared<cvAgencyBO>();
//   bo->Subscribe(host);
//   bo->Load(3);
//   auto contacts = std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("Contacts")));
//   contacts->MoveTo(2);
//   contacts->RemoveCurrent();     // refused while warrants or complaints use its justice
//   bo->Save();                    // the agency row (DBAction 2) and the removed contact first
//
// Parts: "Agency" (cvAgency) and "Contacts" (a cvTableCollection of "CVKit.cvAgencyContact"
// numbered by SeqNo). InternalID is AgencyNo. Save sends the agency's AgencyId; Delete sends
// AgencyNo and AgencyId ("" when Null).
//
// Removing a contact is checked: a stored contact of agency 1 whose relation's code is "DJ"
// and whose DJNo is not blank may go only when an earlier contact has the same relation and
// justice, or when no warrant and no complaint uses that justice number (one query of the
// server's DataAccess). A refusal reaches the host as cvWorkflowViolation of RemoveCurrent,
// with a text that says why.

#include <cstdint>
#include <memory>

#include "cvkit/external/record_services.h"
#include "cvkit/records/cv_table_collection.h"
#include "cvkit/records/record_business_object.h"

namespace cvkit {

class cvAgencyBO : public RecordBusinessObject {
 public:
  // A new agency without contacts, and a new AgencyService. Errors of creating the service
  // pass up unchanged.
  cvAgencyBO();

 protected:
  void LoadRecords(int32_t lKey, int& step) override;
  void FillChildElements(const XmlNodePtr& documentElement, bool bForPersist) override;
  void SendSave(const std::shared_ptr<XmlDocument>& document) override;
  std::string DeleteText() const override;
  void SendDelete(const std::string& text) override;
  void ChildrenSaveCompleted(const Variant& pkValue) override;

 private:
  explicit cvAgencyBO(std::shared_ptr<AgencyService> service);

  std::shared_ptr<AgencyService> service_;
  std::shared_ptr<cvTableCollection> contacts_;
  // Answers the contacts' CanRemoveItem; owned here, held weakly by the collection.
  std::shared_ptr<cvTableCollectionListener> removalCheck_;
};

}  // namespace cvkit
