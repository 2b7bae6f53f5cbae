#pragma once
// Typed access to the street names, by street number, and the street grid hosts bind to
// list controls.
//
//   auto streets = ThreadStreetsCache();
//   streets->GetFullName(Variant(3));                // "Oak Avenue": name + street-ending
//                                                    // description
//   streets->GetAliasStreetFullName(Variant(5), 1);  // the full name of street 5's first alias
//   auto grid = streets->GetXArrayDB();              // rows 1..n, columns 0 (number) and 1
//   grid->Value(1, 1);                               // "Oak AVE": name + street-ending code
//
// Holds nothing itself: the thread's master-list cache holds the street names and memoises
// the answers, and the grid is kept per thread until the street names are refreshed.
//
// Errors: a failure is written to the error log once (source "cvKit: cvStreetsCache") and
// raised again with its number; a failure the master-list cache already logged arrives as
// cvAbort and is not logged again.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;
class cvStreetGrid;

class cvStreetsCache : public virtual Object {
 public:
  cvStreetsCache() = default;

  // The streets: one "Street" row per street, read once and then held until a refresh.
  // Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The street's name (StreetName); "" for a Null number, an unknown street or a missing
  // field.
  std::string GetName(const Variant& lNo);
  // The street's street-ending number (StreetTypeNo), as text; "" as GetName.
  std::string GetTypeNo(const Variant& lNo);

  // The name followed by a blank and the description of its street ending (cvTblStreetEnding)
  // when the street has one; otherwise the name alone.
  std::string GetFullName(const Variant& lNo);

  // The full name of the street's first (`nAliasNo` 1, StreetAliasNo) or second (2,
  // StreetAliasNo2) alias; "" when the street has no such alias. Throws cvAbort for any
  // other `nAliasNo`.
  std::string GetAliasStreetFullName(const Variant& lNo, int32_t nAliasNo);

  // The street grid: rows 1 to the number of streets in list order, column 0 the street
  // number as text, column 1 the name followed by a blank and the street-ending code when
  // the street has a numeric street ending. Built on the first call on this thread and the
  // same object on later calls, until the street names are refreshed.
  std::shared_ptr<cvStreetGrid> GetXArrayDB();
};

// The thread's streets cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvStreetsCache> ThreadStreetsCache();

}  // namespace cvkit
