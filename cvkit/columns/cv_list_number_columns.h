#pragma once
// The columns that hold the number of an entry of one of the library's lists: an officer,
// an offence, an agency, a K9 dog, a K9 handler, a user group. Each fixes its list number
// as its TableNumber, whatever Initialize is given, and asks the list's cache about every
// number it accepts (the answer itself does not matter: the call only has to succeed).
//
//   auto officer = std::make_shared<cvEmployeeNo>();
//   officer->Initialize("OfficerNo", false, false, 5);   // TableNumber() is still 9999
//   officer->SetValue(Variant("7"));                     // stores the Long 7
//   officer->SetValue(Variant("Keller"));                // throws cvInvalidLongValue
//
//   class          stores   list                        cache asked
//   cvEmployeeNo   Long     cvTblEmployeesList (9999)   ThreadEmployeesCache()->GetId
//   cvOffenseNo    Integer  cvTblOffensesList (9998)    ThreadOffensesCache()->GetId
//   cvAgencyNo     Integer  cvTblAgenciesList (997)     ThreadAgenciesCache()->GetId
//   cvK9No         Long     cvTblK9sList (9994)         ThreadK9sCache()->GetId
//   cvK9HandlerNo  Long     cvTblK9HandlersList (9993)  ThreadEmployeesCache()->GetId
//   cvUserGroupNo  Integer  cvTblUserGroupList (998)    ThreadUserGroupsCache()->GetName
//
// A Long column rejects an unconvertible or out-of-range value with cvInvalidLongValue, an
// Integer column with cvInvalidIntegerValue. A failure of the cache is logged once and
// raised as cvAbort.

#include "cvkit/columns/typed_column.h"

namespace cvkit {

// What the six list-number columns share.
class ListNumberColumn : public TypedColumn {
 public:
  // The base column's Initialize with the column's own list number in place of `nTableNo`.
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "",
                  const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;
  // Always "" and 0, whatever Initialize was given.
  std::string DisplayFormat() const override { return ""; }
  int16_t MaxLength() const override { return 0; }

 protected:
  // The cvTableNumbers value of the column's list.
  virtual int16_t ListNumber() const = 0;
  bool IsLookupColumn() const override { return true; }
};

class cvEmployeeNo : public ListNumberColumn {
 protected:
  int16_t ListNumber() const override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvOffenseNo : public ListNumberColumn {
 protected:
  int16_t ListNumber() const override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvAgencyNo : public ListNumberColumn {
 public:
  // Always true: an agency number is never switched off.
  bool IsActivated() override { return true; }

 protected:
  int16_t ListNumber() const override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvK9No : public ListNumberColumn {
 protected:
  int16_t ListNumber() const override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvK9HandlerNo : public ListNumberColumn {
 protected:
  int16_t ListNumber() const override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvUserGroupNo : public ListNumberColumn {
 protected:
  int16_t ListNumber() const override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
