#pragma once
// A path of 32-bit ids (for example the folder ids from a root down to a node) held as one
// compact text. Each id is written as one base-36 length digit followed by the id in base 36,
// so paths that share a beginning share a text prefix, and a path's text sorts before the
// texts of the paths below it.
//
//   auto root = std::make_shared<MaterializedPath>();
//   auto path = root->Append(5)->Append(40)->Append(1295);
//   path->Encode();                          // "152142ZZ"
//   path->ToString();                        // "/5/40/1295"
//   path->ToString(" > ");                   // " > 5 > 40 > 1295"
//   root->Decode("152142ZZ")->Equals(path);  // true
//   root->Decode("3AB")->Components();       // throws Error 5 (length runs past the end)
//   root->ToBase36(-1);                      // throws Error 5 (negative values)
//
// A path never changes once made: Append and Decode give new paths. Digits are "0".."9" and
// "A".."Z" in upper case only. Errors carry the source "CVKit".

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/object.h"

namespace cvkit {

class MaterializedPath : public virtual Object {
 public:
  // The empty path: no ids, encoded as "".
  MaterializedPath() = default;

  // A new path: this one with `ID` added at the end. This path is unchanged. Throws Error 5
  // ("Cannot encode negative values.") when `ID` is negative.
  std::shared_ptr<MaterializedPath> Append(int32_t ID) const;

  // The ids of the path in order, as Long items of a new collection (empty for the empty
  // path). A length digit "0" stands for the id 0 written with no digits. Throws Error 5 when
  // the encoding holds a character that is no digit, or a length digit that runs past the
  // end of the text; Error 6 when an id does not fit in 32 bits. Never gives part of a list.
  std::shared_ptr<Collection> Components() const;

  // The encoded text.
  std::string Encode() const;

  // A new path holding `EncodedPath` unchanged. The text is not checked here; Components (and
  // so ToString and IsCyclic) throw when it is malformed.
  std::shared_ptr<MaterializedPath> Decode(const std::string& EncodedPath) const;

  // The ids in decimal, each preceded by `Separator`: "/5/40/1295", or "/" alone for the
  // empty path. Throws as Components does.
  std::string ToString(const std::string& Separator = "/") const;

  // True when some id occurs more than once in the path. Throws as Components does.
  bool IsCyclic() const;

  // True when `Other` holds exactly the same encoded text (case counts); false when `Other`
  // is null.
  bool Equals(const std::shared_ptr<const MaterializedPath>& Other) const;

  // `Value` in base 36, most significant digit first, without leading zeros ("0" for 0,
  // "ZIK0ZJ" for 2147483647). Throws Error 5 ("Cannot encode negative values.") when `Value`
  // is negative.
  std::string ToBase36(int32_t Value) const;

  // The number the base-36 digits of `text` write; 0 for "". Leading zeros are allowed.
  // Throws Error 5 ("Invalid digit 'a' for base 36 encountered.") for a character that is no
  // upper-case base-36 digit, and Error 6 (overflow) when the number exceeds 2147483647.
  int32_t FromBase36(const std::string& text) const;

  // For the library's own use.

  // Replaces the encoded text with `text`, unchecked.
  void SetEncoded(const std::string& text);

 private:
  std::string encodedPath_;
};

}  // namespace cvkit
