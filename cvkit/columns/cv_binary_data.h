#pragma once
// A column of raw bytes (a byte array). Given text, it takes the text as a file path and
// stores the whole file's content, read in binary mode.
//
//   auto photo = std::make_shared<cvBinaryData>();
//   photo->Initialize("Photo");
//   photo->SetValue(Variant("/tmp/mugshot.jpg"));   // the file's bytes, lower bound 0
//   photo->SetValue(Variant("   "));                // blank text: nothing happens at all
//   photo->SetValue(Variant(int32_t{7}));           // throws cvInvalidByteValue
//
// Assigning bytes equal to the stored ones (same length, same bytes) changes nothing; the
// listener still hears ColumnChanging. An empty file gives an empty byte array.

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvBinaryData : public TypedColumn {
 public:
  // Stores `value`: Empty as Null, a byte array as it is, text as the content of the file it
  // names. Throws error 5 with the source "CVKit" when the file does not exist ("File '...'
  // not found.") or cannot be read ("Error reading file '...': " + the reason), and when
  // validation is off and the value is no byte array ("arr is not an array."). Any other
  // non-Null value raises cvInvalidByteValue with the source "cvBinaryData"; a required
  // column rejects Null with cvValueRequired.
  void SetValue(const Variant& value) override;

 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
};

}  // namespace cvkit
