/*
 * Encodes bytes as padded base64 text and decodes such text back, using a decoding table built at
 * compile time from the same alphabet. Encode packs each three bytes into a 24-bit group and emits
 * four six-bit indices, then pads a last one or two bytes with "=". Decode reverses this: it
 * gathers six-bit values until four make three bytes, and it counts "=" so that padding can only
 * close a group of two or three values. Every refusal goes through RefuseText.
 */
#include "cvkit/external/binary_codec.h"

#include <array>
#include <cstdint>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// A character's position here is its six-bit value, and DecodingTable inverts this mapping.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Markers in the decoding table beside the six-bit values.
constexpr int8_t kSkip = -1;     // XML whitespace
constexpr int8_t kPad = -2;      // "="
constexpr int8_t kInvalid = -3;  // everything else

// Every byte starts as kInvalid; the later assignments override that for the alphabet, the four
// whitespace bytes and "=".
constexpr std::array<int8_t, 256> DecodingTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  for (unsigned char c : {' ', '\t', '\n', '\r'}) table[c] = kSkip;
  table['='] = kPad;
  return table;
}

constexpr std::array<int8_t, 256> kDecoding = DecodingTable();

// The description is "Invalid base64 text: " followed by the fault, so callers and tests can match
// the fault's wording.
[[noreturn]] void RefuseText(const std::string& fault) {
  RaiseRuntimeError(kInvalidProcedureCall, "Invalid base64 text: " + fault);
}

}  // namespace

std::string Base64BinaryCodec::Encode(const ByteArray& bytes) {
  const std::vector<uint8_t>& in = bytes.bytes;
  std::string out;
  // The output has exactly four characters per started group of three bytes, e.g. 4 bytes give
  // (4+2)/3*4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // The first byte takes the highest bits: "f" (0x66) gives 0x660000, whose top two indices are
    // 25 and 32, "Zg".
    const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = in.size() - i;
  if (rest > 0) {
    uint32_t group = uint32_t{in[i]} << 16;
    if (rest == 2) group |= uint32_t{in[i + 1]} << 8;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    // One leftover byte gives "xx==", two give "xxx=".
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

ByteArray Base64BinaryCodec::Decode(std::string_view text) {
  ByteArray result;
  // This is an upper bound, because whitespace and padding only shorten the output.
  result.bytes.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int filled = 0;   // six-bit values in the current group
  int padding = 0;  // "=" seen; only whitespace and further "=" of the same group may follow
  for (size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const int8_t value = kDecoding[c];
    if (value == kSkip) continue;
    if (value == kInvalid)
      RefuseText("character code " + std::to_string(c) + " at position " + std::to_string(at + 1));
    // filled+padding is the position within the current group. "Z===" fails at its first "=" (sum
    // 1); "Zm9v=" fails because a full group reset filled to 0.
    if (value == kPad) {
      // "xx==" or "xxx=": padding only completes a group holding two or three values.
      if (filled + padding < 2 || filled + padding >= 4)
        RefuseText("misplaced \"=\" at position " + std::to_string(at + 1));
      ++padding;
      continue;
    }
    // After "Zg==", filled stays 2 and padding 2, so the "Z" of a following group is refused here.
    if (padding > 0) RefuseText("data after \"=\" at position " + std::to_string(at + 1));
    group = (group << 6) | static_cast<uint32_t>(value);
    // Four values fill 24 bits, which are emitted as three bytes, highest first.
    if (++filled == 4) {
      result.bytes.push_back(static_cast<uint8_t>(group >> 16));
      result.bytes.push_back(static_cast<uint8_t>(group >> 8));
      result.bytes.push_back(static_cast<uint8_t>(group));
      group = 0;
      filled = 0;
    }
  }
  // For example, "Zm9" ends at sum 3 and "Zg=" ends at 2+1, so both are refused.
  if (filled + padding != 0 && filled + padding != 4)
    RefuseText("the text ends part-way through a group of four characters");
  // Three values hold 18 bits and two values hold 12; the shifts drop the surplus low bits. "Zg"
  // gives (25<<6)|32 = 0x660, and 0x660>>4 = 0x66.
  if (filled == 3) {
    result.bytes.push_back(static_cast<uint8_t>(group >> 10));
    result.bytes.push_back(static_cast<uint8_t>(group >> 2));
  } else if (filled == 2) {
    result.bytes.push_back(static_cast<uint8_t>(group >> 4));
  }
  return result;
}

}  // namespace cvkit
