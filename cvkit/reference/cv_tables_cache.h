#pragma once
// Typed access to the code tables (sex, race, state, vehicle make and about 270 more). Every
// member forwards to the thread's master-list cache, which owns the fetched tables and the
// memo of answers; this class holds nothing, so any number of instances share one cache.
//
//   auto tables = ThreadTablesCache();          // the thread's instance, made by start-up
//   tables->GetCode(cvTblState, Variant(12));    // "PA", or Null when there is no value 12
//   tables->GetDesc(cvTblState, Variant::Null());  // Null, without asking the server
//   tables->GetValueNoForCode(cvTblState, "pa");   // 12: codes match without regard to case
//   tables->CodeIsActive(cvTblState, Variant(99)); // throws Error 94: no such value (Null)
//
// Failures of whole-list reads reach the caller as cvAbort, already logged by the
// master-list cache.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvTablesCache : public virtual Object {
 public:
  cvTablesCache() = default;

  // The code table `nTableNo` (a cvTableNumbers value), fresh from the server: one
  // "TableCode" row per value. Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetTable(int16_t nTableNo);

  // The list of code tables, fresh from the server. Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetTables();

  // The code (ValueCode) of value `vNo` in table `nTableNo`. Null when `vNo` is Null, Empty
  // or "", when there is no such value, and when the field is empty.
  Variant GetCode(int16_t nTableNo, const Variant& vNo);

  // The description (ValueDesc) of a value; Null as GetCode.
  Variant GetDesc(int16_t nTableNo, const Variant& vNo);

  // The global standard value (GlobalStdValue) of a value; Null as GetCode.
  Variant GetGlobalValue(int16_t nTableNo, const Variant& vNo);

  // The standard value code (StdValueCode) of a value; Null as GetCode.
  Variant GetStdValue(int16_t nTableNo, const Variant& vNo);

  // The crime-reporting sub-code (RptSubCode) of a value when it is valid for the table;
  // Null otherwise, and as GetCode.
  Variant GetSubCode(int16_t nTableNo, const Variant& vNo);

  // Whether a value may be chosen for new data (its ActiveFlag as a Boolean). Throws
  // Error 94 when the flag reads as Null (no such value, an empty flag, `vNo` Null or ""),
  // and Error 13 for a flag that is no Boolean.
  bool CodeIsActive(int16_t nTableNo, const Variant& vNo);

  // The value number whose code matches `sCode`, ignoring the case of ASCII letters; the
  // fields ValueCode, GlobalStdValue, StdValueCode, RptSubCode and IBRSubCode are tried in
  // this order. 0 when none matches or the table cannot be read as numbers.
  int32_t GetValueNoForCode(int16_t nTableNo, const std::string& sCode);

  // The value number whose RptSubCode matches `sSubCode` ignoring case; 0 when none does.
  int32_t GetValueNoForSubCode(int16_t nTableNo, const std::string& sSubCode);

  // The incident-based reporting sub-code (IBRSubCode) of a value; Null as GetCode.
  Variant GetIBRSubCode(int16_t nTableNo, const Variant& vNo);
};

// The thread's tables cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvTablesCache> ThreadTablesCache();

}  // namespace cvkit
