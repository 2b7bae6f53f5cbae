#pragma once
// The product's custom spelling dictionary, kept in the database so that every workstation
// checks spelling against the same words. The library only asks it to move the dictionary
// between the workstation and the database; how it stores the words is its own matter.
//
//   auto dictionary = cvkit::CreateComponent<cvkit::CustomDictionaryService>();
//   dictionary->PullFromDatabase();   // the workstation now has the agency's words
//
// There is no shipped default: a host installs one. The library creates a new instance for
// each call. Errors of the service pass up unchanged.

#include "cvkit/automation/object.h"

namespace cvkit {

class CustomDictionaryService : public virtual Object {
 public:
  // Brings the custom dictionary from the database to this workstation.
  virtual void PullFromDatabase() = 0;
  // Stores this workstation's custom dictionary to the database.
  virtual void PushToDatabase() = 0;
};

}  // namespace cvkit
