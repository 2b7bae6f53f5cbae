/*
 * Runs the steps every business object shares, around hooks that each subclass fills in. The parts
 * live in a Collection keyed by name with the main record first, and IsDirty, SetIsDirty and
 * GetXMLDocument walk through it. Save sets the LastUpdated flag, calls BeforeSend, builds the
 * persist document, subscribes to the service, then calls SendSave and AfterSend; Delete tests the
 * key before SendDelete. The service answers through SaveCompleted and the other event members,
 * which update the records and then raise the host's events.
 */
#include "cvkit/records/record_business_object.h"

#include <utility>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/records/cv_table_collection.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The key or position of a failed Item as its error text shows it.
std::string ItemText(const Variant& vItem) {
  // Null is shown by name. CStr throws for objects and arrays, which the catch tells apart.
  if (vItem.IsNull()) return "<Null>";
  try {
    return CStr(vItem);
  } catch (...) {
    return vItem.IsObject() ? "<Object>" : "<Array>";
  }
}

}  // namespace

RecordBusinessObject::RecordBusinessObject(BusinessObjectShape shape,
                                           std::shared_ptr<cvTableObject> mainRecord,
                                           std::shared_ptr<RecordService> service)
    : shape_(std::move(shape)),
      mainRecord_(std::move(mainRecord)),
      service_(std::move(service)),
      client_(CreateComponent<ClientUtility>()),
      parts_(std::make_shared<Collection>()) {
  // The main record is always part 1 under recordKey; ReplaceMainRecord relies on that position.
  parts_->Add(Variant(ObjectPtr(mainRecord_)), Variant(shape_.recordKey));
}

void RecordBusinessObject::AddPart(const std::string& key, const std::shared_ptr<Object>& part) {
  parts_->Add(Variant(part), Variant(key));
}

void RecordBusinessObject::ReplaceMainRecord(const std::shared_ptr<cvTableObject>& record) {
  // When the main record was the only part, the collection is now empty, so a plain Add is used
  // instead of inserting before position 1.
  parts_->Remove(Variant(int32_t{1}));
  if (parts_->Count() == 0)
    parts_->Add(Variant(ObjectPtr(record)), Variant(shape_.recordKey));
  else
    parts_->Add(Variant(ObjectPtr(record)), Variant(shape_.recordKey), Variant(int32_t{1}));
  // mainRecord_ must follow the swap, or InternalID, Save and GetXMLDocument would still use the
  // old record.
  mainRecord_ = record;
}

std::shared_ptr<Object> RecordBusinessObject::Item(const Variant& vItem) const {
  try {
    // Any failed lookup, such as an unknown key or a position out of range, becomes
    // cvTableObjectNotFound with the key or position shown.
    return parts_->Item(vItem).ObjectAs<Object>();
  } catch (...) {
    throw Error(cvTableObjectNotFound, shape_.className,
                MessageText(cvTableObjectNotFound) + " Item: " + ItemText(vItem));
  }
}

Variant RecordBusinessObject::InternalID() const {
  return mainRecord_->Column(Variant(shape_.idColumn))->Value();
}

bool RecordBusinessObject::IsDirty() {
  try {
    // Stops at the first dirty part; parts that are neither records nor record collections are
    // skipped.
    for (int32_t i = 1; i <= parts_->Count(); ++i) {
      const Variant part = parts_->Item(Variant(i));
      if (auto record = part.ObjectAs<cvTableObject>()) {
        if (record->IsDirty()) return true;
      } else if (auto collection = part.ObjectAs<cvTableCollection>()) {
        if (collection->IsDirty()) return true;
      }
    }
    return false;
  } catch (...) {
    LogAndAbort(Site("cvBusinessObject_IsDirty (Property Get)", 1));
  }
}

void RecordBusinessObject::SetIsDirty(bool value) {
  try {
    for (int32_t i = 1; i <= parts_->Count(); ++i) {
      const Variant part = parts_->Item(Variant(i));
      if (auto record = part.ObjectAs<cvTableObject>())
        record->SetIsDirty(value);
      else if (auto collection = part.ObjectAs<cvTableCollection>())
        collection->SetIsDirty(value);
    }
  } catch (...) {
    LogAndAbort(Site("cvBusinessObject_IsDirty (Property Let)", 1));
  }
}

void RecordBusinessObject::Load(int32_t lKey) {
  int step = 0;
  try {
    LoadRecords(lKey, step);
  } catch (...) {
    LogSite site = Site("cvBusinessObject_Load", step);
    site.suffix = LoadFailureDetail();
    LogAndAbort(site);
  }
}

void RecordBusinessObject::Refresh() {
  // Keeps the object alive through the Load, as Save and Delete do.
  const auto self = weak_from_this().lock();
  try {
    Load(RefreshKey());
  } catch (...) {
    LogAndAbort(Site("cvBusinessObject_Refresh", 1));
  }
}

int32_t RecordBusinessObject::RefreshKey() const { return CLng(InternalID()); }

void RecordBusinessObject::Save() {
  // A completion event may drop the host's last reference; the object and its service stay
  // until Save has finished.
  const auto self = weak_from_this().lock();
  int step = 1;
  try {
    // LastUpdated's dirty flag is set to the whole object's IsDirty, taken before BeforeSend makes
    // its own changes.
    mainRecord_->Column(Variant("LastUpdated"))->SetIsDirty(IsDirty());
    step = 2;
    BeforeSend();
    step = 3;
    const auto document = GetXMLDocument(true);
    step = 4;
    // Subscribed before SendSave, so a completion event raised during the call already reaches
    // this object.
    ListenToService();
    SendSave(document);
    step = 5;
    AfterSend();
  } catch (...) {
    LogAndAbort(Site("cvBusinessObject_Save", step));
  }
}

void RecordBusinessObject::Delete() {
  const auto self = weak_from_this().lock();
  int step = 1;
  try {
    // The delete text is read first, even for an object that was never loaded.
    const std::string text = DeleteText();
    step = 2;
    // A Null key ends Delete without calling the service: the host gets DeleteFailed carrying
    // cvItemNotLoaded instead of an exception.
    if (InternalID().IsNull()) {
      RaiseNotLoaded();
      return;
    }
    step = 3;
    ListenToService();
    SendDelete(text);
  } catch (...) {
    LogAndAbort(Site("cvBusinessObject_Delete", step));
  }
}

std::shared_ptr<XmlDocument> RecordBusinessObject::GetXMLDocument(bool bForPersist) {
  int step = 1;
  try {
    auto document = client_->NewDocument();
    step = 2;
    // For the task this gives a UserTaskRoot element holding one UserTask element, with the child
    // parts' elements appended after it under the root.
    const XmlNodePtr root = document->AppendChild(document->CreateElement(shape_.documentName));
    step = 3;
    const XmlNodePtr record = root->AppendChild(document->CreateElement(shape_.recordKey));
    mainRecord_->FillXMLElement(record, bForPersist);
    step = 4;
    FillChildElements(root, bForPersist);
    return document;
  } catch (...) {
    LogAndAbort(Site("cvBusinessObject_GetXMLDocument", step));
  }
}

void RecordBusinessObject::SaveCompleted(const Variant& pkValue, const Variant& messages) {
  // The records learn the key before the host's event is raised, so a handler that reads them sees
  // the saved state.
  mainRecord_->SaveCompleted(pkValue);
  ChildrenSaveCompleted(pkValue);
  Events().Raise([&](cvBusinessObjectEvents& host) { host.SaveCompleted(messages); });
}

void RecordBusinessObject::SaveFailed(const Variant& err) {
  Events().Raise([&](cvBusinessObjectEvents& host) { host.SaveFailed(err); });
}

void RecordBusinessObject::DeleteCompleted() {
  Events().Raise([](cvBusinessObjectEvents& host) { host.DeleteCompleted(); });
}

void RecordBusinessObject::DeleteFailed(const Variant& err) {
  Events().Raise([&](cvBusinessObjectEvents& host) { host.DeleteFailed(err); });
}

std::string RecordBusinessObject::ColumnText(const std::string& name) const {
  const Variant value = mainRecord_->Column(Variant(name))->Value();
  // Null becomes "" instead of an error, so the delete text of a task never loaded is empty.
  return value.IsNull() ? std::string() : CStr(value);
}

LogSite RecordBusinessObject::Site(const std::string& procedure, int step) const {
  return LogSite{.className = shape_.className,
                 .procedure = procedure,
                 .location = step,
                 .style = LogStyle::kSpaceLineColon,
                 .source = shape_.logSource};
}

XmlNodePtr RecordBusinessObject::RequireElement(const std::shared_ptr<XmlDocument>& document,
                                                const std::string& name) {
  const XmlNodePtr root = document ? document->DocumentElement() : nullptr;
  // A missing document or root gives the same error as a missing element.
  XmlNodePtr element = root ? root->SelectSingleNode(name) : nullptr;
  if (!element)
    throw Error(kObjectVariableNotSet, kLibrarySource,
                "The server's document has no \"" + name + "\" element.");
  return element;
}

void RecordBusinessObject::ListenToService() {
  // Subscribes at most once per object.
  if (listening_) return;
  // Held weakly by the service; only an object owned by a shared_ptr can be reached so.
  if (auto self = std::dynamic_pointer_cast<RecordServiceEvents>(weak_from_this().lock())) {
    service_->Subscribe(self);
    listening_ = true;
  }
}

void RecordBusinessObject::RaiseNotLoaded() {
  // The error array holds the code, the class name and the message text, in that order.
  const Variant err(VariantArray{{Variant(int32_t{cvItemNotLoaded}), Variant(shape_.className),
                                  Variant(MessageText(cvItemNotLoaded))}});
  DeleteFailed(err);
}

}  // namespace cvkit
