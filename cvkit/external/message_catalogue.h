#pragma once
// The message catalogue: the text of each of the library's messages, keyed by the message
// offset of a cvMessageCode (MessageOffset in cvkit/core/cv_message_code.h).
//
//   auto catalogue = cvkit::CreateComponent<cvkit::MessageCatalogue>();
//   catalogue->Text(cvkit::MessageOffset(cvkit::cvValueRequired)) + "Last Name";
//   // "A value is required for Last Name"
//
// The library creates one per thread. The shipped default is BuiltInMessageCatalogue.

#include <cstdint>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class MessageCatalogue : public virtual Object {
 public:
  // The text of the message at `offset` (1000 for cvAbort, 2019 for cvValueRequired, ...).
  // The texts of the column validation messages (2010–2019) end so that the column's
  // description can follow directly. For an offset the catalogue does not hold, a text
  // that names the offset; never throws for an unknown offset.
  virtual std::string Text(int32_t offset) = 0;
};

}  // namespace cvkit
