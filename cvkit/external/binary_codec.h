#pragma once
// Turns bytes into text that can stand in XML character data, and back: how binary column
// values (an agency's logo, a photo) travel in record XML.
//
//   auto codec = cvkit::CreateComponent<cvkit::BinaryCodec>();   // base64 unless replaced
//   std::string text = codec->Encode(ByteArray{{0x47, 0x49, 0x46}});   // "R0lG"
//   ByteArray bytes = codec->Decode("R0lG");                            // lower bound 0
//
// Decoding the encoder's text gives the same bytes. The shipped default is
// Base64BinaryCodec; the library asks for one per use.

#include <string>
#include <string_view>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class BinaryCodec : public virtual Object {
 public:
  // The text of `bytes` (their lower bound does not matter).
  virtual std::string Encode(const ByteArray& bytes) = 0;
  // The bytes of `text`, with lower bound 0. Throws Error 5 for text the encoder cannot
  // have written.
  virtual ByteArray Decode(std::string_view text) = 0;
};

// Base64 with the standard alphabet, padded with "=", without line breaks. Decoding skips
// the XML whitespace characters (space, tab, line feed, carriage return) wherever they
// stand, so a pretty-printed or wrapped text reads the same; any other character outside
// the alphabet, a misplaced "=" or a text that ends part-way through a group is refused
// with Error 5 (source "CVKit") naming the fault and its position.
class Base64BinaryCodec : public BinaryCodec {
 public:
  std::string Encode(const ByteArray& bytes) override;
  ByteArray Decode(std::string_view text) override;
};

}  // namespace cvkit
