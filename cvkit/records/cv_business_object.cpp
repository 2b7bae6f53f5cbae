/*
 * Gives every cvBusinessObject member its do-nothing body. Lookups and documents return nullptr,
 * InternalID returns Empty, IsDirty returns false, and the rest ignore their arguments. The class
 * is registered so a host can create it by name.
 */
#include "cvkit/records/cv_business_object.h"

namespace cvkit {

std::shared_ptr<Object> cvBusinessObject::Item(const Variant&) const { return nullptr; }

Variant cvBusinessObject::InternalID() const { return Variant::Empty(); }

bool cvBusinessObject::IsDirty() { return false; }

void cvBusinessObject::SetIsDirty(bool) {}

void cvBusinessObject::Load(int32_t) {}

void cvBusinessObject::Refresh() {}

void cvBusinessObject::Save() {}

void cvBusinessObject::Delete() {}

std::shared_ptr<XmlDocument> cvBusinessObject::GetXMLDocument(bool) { return nullptr; }

CVKIT_REGISTER_CLASS(cvBusinessObject, "CVKit.cvBusinessObject", "cvBusinessObject");

}  // namespace cvkit
