/*
 * Stores a path of non-negative ids as one string. Each component is a single base-36 digit giving
 * the length of the id's text, followed by the id in base 36. Append and Decode return new path
 * objects built by PathOf, and the stored text is never checked when it is set. Components parses
 * the text back into ids and raises on a bad digit or a length that runs past the end. ToString
 * and IsCyclic both work from that parse.
 */
#include "cvkit/workstation/materialized_path.h"

#include <cmath>
#include <string_view>
#include <unordered_set>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/automation/variant.h"

namespace cvkit {
namespace {

// A character's index in this string is its digit value.
constexpr std::u32string_view kBase36Digits = U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The longest id text one length digit can announce ("Z").
constexpr std::size_t kMaxDigitsPerComponent = 35;

// An empty alphabet would make the base zero, and EncodeInBase would divide by it.
void CheckAlphabet(std::u32string_view alphabet) {
  if (alphabet.empty())
    RaiseRuntimeError(kInvalidProcedureCall,
                      "Invalid alphabet. Must contain at least one character.");
}

// The do-while emits "0" for zero instead of an empty string. Digits come out least significant
// first and are prepended: 100 gives 100 % 36 = 28 ('S'), then 2, so the result is "2S".
std::string EncodeInBase(int32_t value, std::u32string_view alphabet) {
  if (value < 0) RaiseRuntimeError(kInvalidProcedureCall, "Cannot encode negative values.");
  CheckAlphabet(alphabet);
  const auto base = static_cast<int32_t>(alphabet.size());
  std::u32string digits;
  do {
    digits.insert(digits.begin(), alphabet[static_cast<std::size_t>(value % base)]);
    value /= base;
  } while (value != 0);
  return ToUtf8(digits);
}

// Characters are code points, so a stray non-ASCII character is named whole in the error.
int32_t DecodeInBase(std::u32string_view digits, std::u32string_view alphabet) {
  CheckAlphabet(alphabet);
  const auto base = static_cast<double>(alphabet.size());
  int32_t result = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const std::size_t digit = alphabet.find(digits[i]);
    if (digit == std::u32string_view::npos)
      RaiseRuntimeError(kInvalidProcedureCall, "Invalid digit '" + ToUtf8(digits.substr(i, 1)) +
                                                   "' for base " + std::to_string(alphabet.size()) +
                                                   " encountered.");
    // A zero adds nothing; skipping it keeps a long run of leading zeros from turning into
    // 0 * infinity once the power leaves the double range.
    if (digit == 0) continue;
    const double place = std::pow(base, static_cast<double>(digits.size() - 1 - i));
    result = CLng(Variant(static_cast<double>(result) + static_cast<double>(digit) * place));
  }
  return result;
}

// No validation happens here; bad text only surfaces when Components parses it.
std::shared_ptr<MaterializedPath> PathOf(const std::string& encoded) {
  auto path = std::make_shared<MaterializedPath>();
  path->SetEncoded(encoded);
  return path;
}

}  // namespace

CVKIT_REGISTER_CLASS(MaterializedPath, "CVKit.MaterializedPath");

// ID 100 encodes as "2S", so "22S" is appended. A negative ID raises from EncodeInBase. Because
// the length is at most 35, ToBase36 of it is a single digit.
std::shared_ptr<MaterializedPath> MaterializedPath::Append(int32_t ID) const {
  const std::string digits = ToBase36(ID);
  const std::size_t length = digits.size();
  if (length > kMaxDigitsPerComponent)
    RaiseRuntimeError(kInvalidProcedureCall,
                      "Cannot encode length of ID " + std::to_string(ID) +
                          " in a single base36-digit. It is more than 35 characters long.");
  return PathOf(encodedPath_ + ToBase36(static_cast<int32_t>(length)) + digits);
}

std::shared_ptr<Collection> MaterializedPath::Components() const {
  // Works on code points, so lengths and the reported position count characters, not UTF-8 bytes.
  // Empty text gives an empty collection.
  const std::u32string encoded = CodePoints(encodedPath_);
  const std::size_t total = encoded.size();
  auto ids = std::make_shared<Collection>();
  std::size_t consumed = 0;
  while (consumed < total) {
    const auto length =
        static_cast<std::size_t>(DecodeInBase(encoded.substr(consumed, 1), kBase36Digits));
    // For "23", the length digit 2 at position 1 needs 0 + 1 + 2 = 3 characters of the 2 present,
    // so it raises. The position reported is 1-based.
    if (consumed + 1 + length > total)
      RaiseRuntimeError(kInvalidProcedureCall, "Invalid path specification: length " +
                                                   std::to_string(length) + " at position " +
                                                   std::to_string(consumed + 1) +
                                                   " would exceed total length of encoded path (" +
                                                   std::to_string(total) + ")");
    ids->Add(Variant(DecodeInBase(encoded.substr(consumed + 1, length), kBase36Digits)));
    consumed += 1 + length;
  }
  return ids;
}

std::string MaterializedPath::Encode() const { return encodedPath_; }

// Ignores this path's own text; the new path holds EncodedPath unchecked.
std::shared_ptr<MaterializedPath> MaterializedPath::Decode(const std::string& EncodedPath) const {
  return PathOf(EncodedPath);
}

// Each id is preceded by the separator: ids 1 and 100 with "/" give "/1/100". An empty path gives
// the separator alone.
std::string MaterializedPath::ToString(const std::string& Separator) const {
  const auto ids = Components();
  if (ids->Count() == 0) return Separator;
  std::string text;
  for (const Variant& id : *ids) text += Separator + CStr(id);
  return text;
}

// Any repeated id counts as a cycle, not only adjacent ones. A malformed path raises from
// Components instead of returning.
bool MaterializedPath::IsCyclic() const {
  const auto ids = Components();
  std::unordered_set<int32_t> seen;
  for (const Variant& id : *ids)
    if (!seen.insert(CLng(id)).second) return true;
  return false;
}

// Compares the stored text, not the decoded ids; a null Other is never equal.
bool MaterializedPath::Equals(const std::shared_ptr<const MaterializedPath>& Other) const {
  return Other != nullptr && Other->encodedPath_ == encodedPath_;
}

std::string MaterializedPath::ToBase36(int32_t Value) const {
  return EncodeInBase(Value, kBase36Digits);
}

int32_t MaterializedPath::FromBase36(const std::string& text) const {
  return DecodeInBase(CodePoints(text), kBase36Digits);
}

void MaterializedPath::SetEncoded(const std::string& text) { encodedPath_ = text; }

}  // namespace cvkit
