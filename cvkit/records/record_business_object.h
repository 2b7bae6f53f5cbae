#pragma once
// What the library's three business objects share: the parts under their keys, the main
// record, the data service and its events, and the steps of Load, Save, Delete and
// GetXMLDocument. Each class names its shape once (BusinessObjectShape) and fills in the
// calls of its own data service.
//
//   class cvUserTaskBO : public RecordBusinessObject {
//     ... LoadRecords(lKey, step): document <- service Load(lKey); fill the task ...
//     ... SendSave(document), DeleteText(), SendDelete(text) ...
//   };
//
// The business object listens to its data service (which holds it weakly) from its first
// Save or Delete on, and keeps itself alive while a service call runs, so a host may drop its
// last reference inside a completion event.
//
// Failures of Load, Refresh, Save, Delete, GetXMLDocument and IsDirty are logged once
// (source "cvKit: " + the class name unless the shape names another, procedure
// "cvBusinessObject_" + the member, detail " Line: " + step + " >> " + description) and
// raised as cvAbort.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/core/error_convention.h"
#include "cvkit/external/client_utility.h"
#include "cvkit/external/record_services.h"
#include "cvkit/records/cv_business_object.h"
#include "cvkit/records/cv_table_object.h"
#include "cvkit/xml/xml_node.h"

namespace cvkit {

class Collection;

class RecordBusinessObject : public cvBusinessObject, public RecordServiceEvents {
 public:
  std::shared_ptr<Object> Item(const Variant& vItem) const override;
  Variant InternalID() const override;
  bool IsDirty() override;
  void SetIsDirty(bool value) override;
  void Load(int32_t lKey) override;
  // Load(RefreshKey()).
  void Refresh() override;
  void Save() override;
  void Delete() override;
  std::shared_ptr<XmlDocument> GetXMLDocument(bool bForPersist = false) override;

  // The data service's events: the records are told first, then the host.
  void SaveCompleted(const Variant& pkValue, const Variant& messages) override;
  void SaveFailed(const Variant& err) override;
  void DeleteCompleted() override;
  void DeleteFailed(const Variant& err) override;

 protected:
  struct BusinessObjectShape {
    std::string className;      // "cvAgencyBO": error source and log source
    std::string documentName;   // "AgencyRoot"
    std::string recordKey;      // "Agency": the main record's key and element name
    std::string idColumn;       // "AgencyNo": what InternalID reads
    std::string logSource = {};  // when not "cvKit: " + className
  };

  RecordBusinessObject(BusinessObjectShape shape, std::shared_ptr<cvTableObject> mainRecord,
                       std::shared_ptr<RecordService> service);

  // Adds a further part under `key`, after the main record.
  void AddPart(const std::string& key, const std::shared_ptr<Object>& part);
  // Puts `record` in the main record's place.
  void ReplaceMainRecord(const std::shared_ptr<cvTableObject>& record);

  const std::shared_ptr<cvTableObject>& MainRecord() const { return mainRecord_; }
  const BusinessObjectShape& Shape() const { return shape_; }
  const std::shared_ptr<ClientUtility>& Client() const { return client_; }

  // The value of the main record's column `name` as text; "" for Null.
  std::string ColumnText(const std::string& name) const;
  // The log site of `procedure` at `step`, in the business objects' form.
  LogSite Site(const std::string& procedure, int step) const;
  // The element `name` under the document element of `document`; error 91 when the server
  // gave no such element.
  static XmlNodePtr RequireElement(const std::shared_ptr<XmlDocument>& document,
                                   const std::string& name);

  // The class's own steps. `step` tells the log where a failure happened.
  virtual void LoadRecords(int32_t lKey, int& step) = 0;
  // Appends the child parts' elements to the document element.
  virtual void FillChildElements(const XmlNodePtr& documentElement, bool bForPersist) {
    (void)documentElement;
    (void)bForPersist;
  }
  // Save step 2 (before the document is made) and step 5 (after the service returned).
  virtual void BeforeSend() {}
  virtual void AfterSend() {}
  virtual void SendSave(const std::shared_ptr<XmlDocument>& document) = 0;
  // The text argument of the service's Delete, read before the key is tested.
  virtual std::string DeleteText() const = 0;
  virtual void SendDelete(const std::string& text) = 0;
  // Tells the child parts that the save went through.
  virtual void ChildrenSaveCompleted(const Variant& pkValue) { (void)pkValue; }
  // The key Refresh loads: InternalID as a 32-bit integer unless the class says otherwise.
  virtual int32_t RefreshKey() const;
  // Extra detail text of a failed Load's log entry.
  virtual std::string LoadFailureDetail() const { return ""; }

 private:
  // Subscribes to the data service, once the object is owned by a shared_ptr.
  void ListenToService();
  // Raises DeleteFailed with the business object's own error array.
  void RaiseNotLoaded();

  BusinessObjectShape shape_;
  std::shared_ptr<cvTableObject> mainRecord_;
  std::shared_ptr<RecordService> service_;
  std::shared_ptr<ClientUtility> client_;
  std::shared_ptr<Collection> parts_;
  bool listening_ = false;
};

}  // namespace cvkit
