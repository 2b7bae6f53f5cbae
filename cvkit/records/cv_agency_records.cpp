/*
 * Declares the column layouts of the Agency and AgenContact tables, one record type each, with the
 * key column, last-updated tracking and stamp rule of each type. cvAgency keys on AgencyNo, uses
 * the kLoadedOrZero stamp rule and sets DateEntered when a row is inserted. cvAgencyContact flags
 * both AgencyNo and SeqNo in its declarations but names AgencyNo as its key column. It uses the
 * kLoaded stamp rule, and its RelationNo and DJNo columns are the values the agency's contact
 * removal check reads.
 */
#include "cvkit/records/cv_agency_records.h"

#include "cvkit/columns/cv_binary_data.h"
#include "cvkit/columns/cv_boolean.h"
#include "cvkit/columns/cv_email_address.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_phone_ext.h"
#include "cvkit/columns/cv_phone_no.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_table_value.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/reference/cv_table_numbers.h"

namespace cvkit {

cvAgency::cvAgency()
    : TableRecord({.className = "cvAgency",
                   .sqlTableName = "Agency",
                   .newRule = NewRule::kByKey,
                   .keyColumn = "AgencyNo",
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoadedOrZero}) {
  // The shared date-time format is read once and used by both timestamp columns declared below.
  const std::string dateTimeFormat = cvCommon::Global()->CommonDateTimeFormat();
  Declare<cvInteger>("AgencyNo", true);
  Declare<cvString>("AgencyId", false, true, 0, 10, "", "", "Agency Id");
  Declare<cvString>("AgencyName", false, true, 0, 50, "", "", "Agency Name");
  Declare<cvString>("Address", false, false, 0, 35, "", "", "Address");
  Declare<cvString>("Address2", false, false, 0, 35);
  Declare<cvString>("City", false, false, 0, 20, "City");
  // State, CountyNo, JurisdicNo and the two phone types hold values from the reference tables
  // named by their cvTbl constants.
  Declare<cvTableValue>("State", false, false, cvTblState, 0, "State");
  Declare<cvString>("ZipCode", false, false, 0, 9, "Zip Code");
  Declare<cvTableValue>("PhonTypNo", false, false, cvTblTelephoneType);
  // Agency phone numbers use the cvPhoneNo column type, while contact phone numbers are plain
  // 10-character strings.
  Declare<cvPhoneNo>("PhoneNo");
  Declare<cvPhoneExt>("PhoneExt");
  Declare<cvTableValue>("PhonTypNo2", false, false, cvTblTelephoneType);
  Declare<cvPhoneNo>("PhoneNo2");
  Declare<cvPhoneExt>("PhoneExt2");
  Declare<cvEmailAddress>("EmailAddress", false, false, 0, 50);
  Declare<cvTableValue>("CountyNo", false, false, cvTblCountyCode, 0, "County");
  Declare<cvTableValue>("JurisdicNo", false, false, cvTblJurisdictionNo);
  Declare<cvString>("ORINbr", false, false, 0, 10);
  Declare<cvBinaryData>("Logo");
  Declare<cvLong>("NumSwornMaleOfficers");
  Declare<cvLong>("NumSwornFemaleOfficers");
  Declare<cvLong>("NumSwornMaleCivilians");
  Declare<cvLong>("NumSwornFemaleCivilians");
  Declare<cvLong>("NumPTimeMaleOfficers");
  Declare<cvLong>("NumPTimeFemaleOfficers");
  Declare<cvLong>("Population");
  Declare<cvBoolean>("ActiveFlag");
  Declare<cvTimestamp>("DateEntered", false, false, 0, 0, "", dateTimeFormat);
  Declare<cvTimestamp>("LastUpdated", false, false, 0, 0, "", dateTimeFormat);
}

void cvAgency::ApplyInsertDefaults(Date now) {
  // Only DateEntered is set on insert, to the time that the caller passes in; LastUpdated is not
  // touched here.
  Column(Variant("DateEntered"))->SetValue(Variant(now));
}

cvAgencyContact::cvAgencyContact()
    : TableRecord({.className = "cvAgencyContact",
                   .sqlTableName = "AgenContact",
                   .newRule = NewRule::kByKey,
                   .keyColumn = "AgencyNo",
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoaded}) {
  Declare<cvInteger>("AgencyNo", true);
  Declare<cvInteger>("SeqNo", true);
  // Codes for this column come from cvTblAgencyCntcRel; ContactRemovalCheck compares that code
  // with "DJ".
  Declare<cvTableValue>("RelationNo", false, false, cvTblAgencyCntcRel);
  Declare<cvString>("LastName", false, true, 0, 20, "", "", "Contact Last Name");
  Declare<cvString>("FirstName", false, true, 0, 16, "", "", "Contact First Name");
  Declare<cvTableValue>("Prefix", false, false, cvTblNamePfx);
  Declare<cvTableValue>("Title", false, false, cvTblPersnlTitle);
  Declare<cvString>("Address", false, false, 0, 35, "", "", "Address");
  Declare<cvString>("Address2", false, false, 0, 35);
  Declare<cvString>("City", false, false, 0, 20, "City");
  Declare<cvTableValue>("State", false, false, cvTblState, 0, "State");
  Declare<cvString>("ZipCode", false, false, 0, 9, "Zip Code");
  Declare<cvTableValue>("CountyNo", false, false, cvTblCountyCode, 0, "County");
  // DJNo draws its values from cvTblDistrictJusticeNo, and its number is the one counted in the
  // Warrant and IncdCComplaint tables before a contact can be removed.
  Declare<cvTableValue>("DJNo", false, false, cvTblDistrictJusticeNo);
  Declare<cvTableValue>("PhonTypNo", false, false, cvTblTelephoneType);
  Declare<cvString>("PhoneNo", false, false, 0, 10);
  Declare<cvPhoneExt>("PhoneExt");
  Declare<cvTableValue>("PhonTypNo2", false, false, cvTblTelephoneType);
  Declare<cvString>("PhoneNo2", false, false, 0, 10);
  Declare<cvPhoneExt>("PhoneExt2");
  Declare<cvEmailAddress>("EmailAddress", false, false, 0, 50);
  Declare<cvString>("ORINbr", false, false, 0, 10);
  // Unlike the agency, a contact declares no DateEntered, only LastUpdated.
  Declare<cvTimestamp>("LastUpdated", false, false, 0, 0, "",
                       cvCommon::Global()->CommonDateTimeFormat());
}

}  // namespace cvkit
