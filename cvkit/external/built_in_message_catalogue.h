#pragma once
// The shipped message catalogue: the library's own English text for every cvMessageCode.
// The column validation texts (offsets 2010 to 2017, 2019 and 2028) end with "for " so that
// the column's description follows directly:
//
//   cvkit::BuiltInMessageCatalogue catalogue;
//   catalogue.Text(2013) + "Age";
//   // "Please enter a whole number between -32,768 and 32,767 for Age"
//   catalogue.Text(9003);   // "Unknown message (offset 9003)."
//
// Texts 10001 and 10006 carry the placeholder "%1", which the caller fills through the
// text formatter (the locked-until moment; the name of the client).
//
// Holds no state: any thread may use any instance.

#include "cvkit/external/message_catalogue.h"

namespace cvkit {

class BuiltInMessageCatalogue : public MessageCatalogue {
 public:
  // The text of `offset`; for an offset without a message, "Unknown message (offset " +
  // offset + ")."
  std::string Text(int32_t offset) override;
};

}  // namespace cvkit
