/*
 * Every member of the record contract has an empty body here. A cvTableObject created by its
 * registered name therefore acts as a record with no columns, no table name and no state, and
 * ignores every write.
 */
#include "cvkit/records/cv_table_object.h"

namespace cvkit {

std::shared_ptr<cvColumn> cvTableObject::Column(const Variant&) const { return nullptr; }

int32_t cvTableObject::ColumnCount() const { return 0; }

std::string cvTableObject::SQLTableName() const { return ""; }

bool cvTableObject::IsNew() const { return false; }

bool cvTableObject::IsDirty() const { return false; }

void cvTableObject::SetIsDirty(bool) {}

bool cvTableObject::IsDeleted() const { return false; }

void cvTableObject::SetIsDeleted(bool) {}

void cvTableObject::FillColumns(const XmlNodePtr&) {}

void cvTableObject::FillXMLElement(const XmlNodePtr&, bool) {}

void cvTableObject::SaveCompleted(const Variant&) {}

CVKIT_REGISTER_CLASS(cvTableObject, "CVKit.cvTableObject", "cvTableObject");

}  // namespace cvkit
