#pragma once
// The records of the system configuration: configured default values (cvDefaultValues,
// table "DefaultValues"), and the module tables read by the library itself: modules
// (cvModuleList), their permissions (cvModulePermission, table "ModulePermissions"), their
// required fields (cvModuleReqField, "ModuleReqFields") and activated fields
// (cvModuleActiveField, "ModuleActiveFields"). None of them is ever new.
//
// cvDefaultValues keeps the LastUpdated it was read with and sends it as OldLastUpdated with
// an update. The four module records are read-only here: FillXMLElement writes nothing at
// all, in either form. cvModuleList and cvModulePermission are for the library's own use
// and cannot be created by name.

#include "cvkit/records/table_record.h"

namespace cvkit {

class cvDefaultValues : public TableRecord {
 public:
  cvDefaultValues();
};

class cvModuleList : public TableRecord {
 public:
  cvModuleList();
};

class cvModulePermission : public TableRecord {
 public:
  cvModulePermission();
};

class cvModuleReqField : public TableRecord {
 public:
  cvModuleReqField();
};

class cvModuleActiveField : public TableRecord {
 public:
  cvModuleActiveField();
};

}  // namespace cvkit
