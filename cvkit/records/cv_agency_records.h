#pragma once
// The agency and its contacts.
//
//   auto agency = std::make_shared<cvAgency>();      // new: AgencyNo is Null
//   agency->Column(Variant("AgencyName"))->SetValue(Variant("County Sheriff"));
//   agency->FillXMLElement(element, true);           // DBAction="1", DateEntered and
//                                                    // LastUpdated of the present time
//
// cvAgency (table "Agency", key AgencyNo) is new while AgencyNo is Null or 0. An update's
// OldLastUpdated is the LastUpdated it was read with, or date-time 0 while its LastUpdated
// column is Null. A new agency takes the present time as DateEntered.
//
// cvAgencyContact (table "AgenContact", key AgencyNo and SeqNo) counts as new while its
// AgencyNo is Null or 0, and SaveCompleted stores the key it is given into AgencyNo. Its
// phone numbers are plain texts of ten characters, unlike the agency's.

#include "cvkit/records/table_record.h"

namespace cvkit {

class cvAgency : public TableRecord {
 public:
  cvAgency();

 protected:
  void ApplyInsertDefaults(Date now) override;
};

class cvAgencyContact : public TableRecord {
 public:
  cvAgencyContact();
};

}  // namespace cvkit
