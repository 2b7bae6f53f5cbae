#pragma once
// The business-object contract: what a host loads, edits, saves and deletes as a whole (one
// main record, and for some objects a collection of child records), read from and written to
// the server component as one XML document. Every member does nothing here and returns an
// empty value, so this class is also the do-nothing business object (registered as
// "CVKit.cvBusinessObject"); cvAgencyBO, cvUserTaskBO and cvUserDefaultsBO implement it.
//
//   class Host : public cvBusinessObjectEvents {
//     void SaveCompleted(const Variant&) override { ... }
//     void SaveFailed(const Variant& vErr) override { ... }   // vErr(0) is the number
//   };
//   auto agency = std::dynamic_pointer_cast<cvBusinessObject>(CreateObject("CVKit.cvAgencyBO"));
//   agency->Subscribe(host);                         // held weakly
//   agency->Load(1);
//   auto record = std::dynamic_pointer_cast<cvTableObject>(agency->Item(Variant("agency")));
//   record->Column(Variant("Population"))->SetValue(Variant(int32_t{5200}));
//   agency->Save();                                  // then SaveCompleted or SaveFailed
//
// The outcome of Save and Delete arrives as an event, raised synchronously from the data
// service's own event on the business object's thread (before or after Save returns, as the
// service does it). A business object belongs to the thread that created it.

#include <cstdint>
#include <memory>

#include "cvkit/automation/events.h"
#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

// What a business object tells its host. Every member does nothing by default. `vErr` is
// what the data service reported, passed on unchanged, or, when the business object raises
// it itself, an array of the error number, the class name ("cvAgencyBO") and the description.
class cvBusinessObjectEvents {
 public:
  virtual ~cvBusinessObjectEvents() = default;

  // The data service deleted the object.
  virtual void DeleteCompleted() {}
  // The object was not deleted.
  virtual void DeleteFailed(const Variant& vErr) { (void)vErr; }
  // The data service stored the object; the records are clean and hold their keys already.
  // `vMessages` carries the service's remarks, if any.
  virtual void SaveCompleted(const Variant& vMessages) { (void)vMessages; }
  // The object was not stored.
  virtual void SaveFailed(const Variant& vErr) { (void)vErr; }
};

class cvBusinessObject : public virtual Object {
 public:
  // The part under the key `vItem` (compared without regard to case: "Agency", "Contacts")
  // or at the 1-based position `vItem`: a record (cvTableObject) or a collection
  // (cvTableCollection). Throws cvTableObjectNotFound (source the class name, not logged)
  // when nothing matches. Here: nullptr.
  virtual std::shared_ptr<Object> Item(const Variant& vItem) const;

  // The main record's identifying column value; Null while the object was never loaded or
  // saved. Here: Empty.
  virtual Variant InternalID() const;

  // True when any part is dirty. Here: false.
  virtual bool IsDirty();
  // Sets IsDirty of every part. Here: ignored.
  virtual void SetIsDirty(bool value);

  // Reads the object with the key `lKey` from the server. Here: ignored.
  virtual void Load(int32_t lKey);
  // Reads the object again. Here: ignored.
  virtual void Refresh();
  // Sends the persist form to the server; the outcome arrives as SaveCompleted or
  // SaveFailed. Here: ignored.
  virtual void Save();
  // Asks the server to delete the object; the outcome arrives as DeleteCompleted or
  // DeleteFailed. Here: ignored.
  virtual void Delete();

  // The object as one new document: the display form, or with `bForPersist` the form the
  // server stores. Here: nullptr.
  virtual std::shared_ptr<XmlDocument> GetXMLDocument(bool bForPersist = false);

  // Adds `listener` to the object's events, after earlier ones; held weakly. Subscribing
  // twice changes nothing.
  void Subscribe(const std::shared_ptr<cvBusinessObjectEvents>& listener) {
    events_.Subscribe(listener);
  }
  // Removes `listener`; nothing happens when it is not subscribed.
  void Unsubscribe(const cvBusinessObjectEvents* listener) { events_.Unsubscribe(listener); }

 protected:
  // For implementations: tells every listener, in subscription order.
  EventSource<cvBusinessObjectEvents>& Events() { return events_; }

 private:
  EventSource<cvBusinessObjectEvents> events_;
};

}  // namespace cvkit
