#pragma once
// The drop-down lists hosts fill their controls from. A full list is built once per list
// number from the reference data and kept in the list cache; each request gets a private
// copy, filtered for the caller.
//
//   auto provider = GetUIListProvider();                        // the thread's provider
//   provider->GetList(cvTblState, false);                       // the active states
//   provider->GetList(cvTblState, false, Variant("99"));        // ... and 99, inactive or not
//   provider->GetList(cvTblState, true);                        // every state, in list order
//   provider->GetList(cvTblState, false, Variant(), StdValueCode);  // only those with a
//                                                                    // standard value code
//
// What a list number gives (Value, DisplayText, ID, ActiveFlag of each item):
//   9999 personnel          OfficerNo, the employees cache's name, OfficerId, ActiveFlag
//   9993 K9 handlers        as 9999; active only while the officer is also a K9 handler
//   9994 K9 dogs            K9No, Name, K9Id, whether the dog's status is the active status
//   9998 offenses           OffenseNo, Description, OffenseId, ActiveFlag
//   9995 streets            StreetNo, StreetName + " " + StreetEnding (trimmed), the text, always
//   9996 attachment folders FolderNo, FolderName, the text, always
//   9992 carriers           CarrierNo, CarrierName, the text, always
//   9985 vendors            VendorNo, VendorName, the text, always
//    999 modules            ModuleNo, ModuleName, the text, ActiveFlag
//    998 user groups        UserGroupNo, UserGroupName, the text, always
//    997 agencies           AgencyNo, AgencyName, the text, ActiveFlag
//    112 ticket violations  ViolationNo, Name, the text, ActiveFlag
//     37 storage locations  IdNo, Name, the text, active while it and every location above
//                           it is active
//    991 Clery codes, 9990 age codes, 9984 password expiration limits, 9983 juvenile
//        allegation forms: fixed lists, code and text, always active
//   any other number        the code table: ValueNo, ValueCode, the text, ActiveFlag, and
//                           StdValueCode
//
// Failures: each member logs the error (source "CVKit: cvUIListProvider", its own name, the
// arguments) and raises the same number, source and description again, so a failure inside
// LoadList is logged by LoadList, GetAllListItems and GetList. An error that arrives as
// cvAbort was logged where it arose and is not logged again. A row whose ActiveFlag is no
// boolean fails the whole list, and nothing is cached then.
//
// Items are shared between the cached full list and every copy handed out: a host that sets
// an item's StdValueCode changes it in the cache too.

#include <cstdint>
#include <memory>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"
#include "cvkit/reference/cv_ui_list.h"

namespace cvkit {

class XmlDocument;

// Which entries a non-full list keeps besides the active ones and the current value.
enum cvListFilterMode : int32_t {
  None = 0,
  // Only entries with a standard value code stay, even the current one.
  StdValueCode = 1,
};

class cvUIListProvider : public virtual Object {
 public:
  cvUIListProvider() = default;

  // The list cache full lists are kept in; nullptr (the default) builds every list anew on
  // every request.
  std::shared_ptr<cvUIListCache> ListCache() const { return listCache_; }
  void SetListCache(const std::shared_ptr<cvUIListCache>& oListCache) { listCache_ = oListCache; }

  // A new list for `nTableNo`. The full list when `bFullList` is true; otherwise the active
  // entries and the one whose value has the text of `vCurrentValue` (compared exactly, case
  // included; omitted or Null matches nothing), and with `FilterMode` StdValueCode only the
  // entries among those whose StdValueCode is not empty. Raises as the class comment says.
  std::shared_ptr<cvUIList> GetList(int16_t nTableNo, bool bFullList,
                                    const Variant& vCurrentValue = Variant::Missing(),
                                    cvListFilterMode FilterMode = None);

  // A new list holding every item of the full list `nTableNo`, built and cached first when
  // the cache has none. Raises as the class comment says.
  std::shared_ptr<cvUIList> GetAllListItems(int16_t nTableNo);

  // For the library's own use.

  // The full list `nTableNo` built from its source (see the class comment), one item per
  // child element of the source's document element, in document order. Raises as the class
  // comment says; a storage location whose path names a location that does not exist, or
  // that leads back to itself, fails the list with Error 5 naming the location.
  std::shared_ptr<cvUIList> LoadList(int16_t nTableNo);

 private:
  std::shared_ptr<cvUIListCache> listCache_;
};

// For the library's own use: the fixed lists as documents ("<Root/>" holding one "Item" per
// entry, with "Code" and "Description"), and the storage locations with their effective
// activity ("Item" with "IdNo", "Name" and "ActiveFlag" as "True" or "False").
std::shared_ptr<XmlDocument> CleryCodesDocument();
std::shared_ptr<XmlDocument> AgeCodesDocument();
std::shared_ptr<XmlDocument> PasswordExpirationLimitsDocument();
std::shared_ptr<XmlDocument> JuvenileAllegationFormsDocument();
std::shared_ptr<XmlDocument> StorageLocationsDocument();

// For the library's own use: true when the list `nTableNo` is read from the code table of that
// number, false for the lists listed above with a source of their own.
bool IsCodeTableList(int16_t nTableNo);

}  // namespace cvkit
