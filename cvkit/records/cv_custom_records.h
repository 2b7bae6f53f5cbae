#pragma once
// The agency's own fields: their definitions (cvCustomField, table "CustomField", key FldNo)
// and their values for one record (cvCustomValue, key IdNo; its table depends on the module
// that holds the record, so SQLTableName is ""). Both are new while their key is Null or 0.
//
//   auto field = std::make_shared<cvCustomField>();
//   field->FillColumns(row);                          // loaded with its LastUpdated
//   field->Column(Variant("FldLabel"))->SetValue(Variant("Shift"));
//   field->FillXMLElement(element, true);             // OldLastUpdated="...", DBAction="2"

#include "cvkit/records/table_record.h"

namespace cvkit {

class cvCustomValue : public TableRecord {
 public:
  cvCustomValue();
};

class cvCustomField : public TableRecord {
 public:
  cvCustomField();
};

}  // namespace cvkit
