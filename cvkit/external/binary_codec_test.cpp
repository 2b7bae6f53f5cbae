/*
 * Checks Base64BinaryCodec against fixed cases: the registry hands it out by default, and known
 * byte strings encode to padded text and decode back. It also checks that whitespace is skipped
 * anywhere, that each kind of malformed text raises Error 5 naming its fault and position, and
 * that decoding reads only the characters of the view it is given.
 */
#include "cvkit/external/binary_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// The lower bound is 0 because Decode returns that bound, so equality compares like with like.
ByteArray Bytes(const std::string& text) { return ByteArray{{text.begin(), text.end()}, 0}; }

TEST(BinaryCodecTest, TheShippedDefaultIsBase64) {
  // The cast is non-null only when the default factory built a Base64BinaryCodec.
  EXPECT_NE(std::dynamic_pointer_cast<Base64BinaryCodec>(CreateComponent<BinaryCodec>()), nullptr);
}

TEST(BinaryCodecTest, EncodesStandardPaddedBase64WithoutLineBreaks) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The cases cover zero, one and two leftover bytes. The last case produces indices 62 and 63,
  // which are the "+" and "/" of the alphabet.
  const std::vector<Case> cases = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "+/+/"},
  };
  Base64BinaryCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(codec.Encode(Bytes(c.bytes)), c.text);
    const ByteArray back = codec.Decode(c.text);
    EXPECT_EQ(back, Bytes(c.bytes));
  }
  // A long value stays on one line, and the lower bound of the input does not matter.
  ByteArray every{{}, 5};
  // The cast wraps i, so each byte value 0 to 255 appears three times: 768 bytes make 256 groups,
  // which is 1024 characters.
  for (int i = 0; i < 3 * 256; ++i) every.bytes.push_back(static_cast<uint8_t>(i));
  const std::string text = codec.Encode(every);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(text.size(), 1024u);
  EXPECT_EQ(codec.Decode(text), (ByteArray{every.bytes, 0}));
}

TEST(BinaryCodecTest, DecodingSkipsXmlWhitespaceAnywhere) {
  Base64BinaryCodec codec;
  // "Zg=\n=" is accepted because whitespace is skipped before any padding check.
  EXPECT_EQ(codec.Decode(" Zm9v\r\n\tYmFy \n"), Bytes("foobar"));
  EXPECT_EQ(codec.Decode("Z m 8 ="), Bytes("fo"));
  EXPECT_EQ(codec.Decode("Zg=\n="), Bytes("f"));
  // Whitespace alone leaves filled and padding at 0, which gives no bytes and no error.
  EXPECT_EQ(codec.Decode(" \n "), Bytes(""));
}

TEST(BinaryCodecTest, DecodingRefusesWhatTheEncoderCannotHaveWritten) {
  struct Case {
    std::string text;
    std::string fault;
  };
  // Positions count from 1. "\f" (12) is not one of the four skipped characters. The string with a
  // zero byte is built with an explicit length so that the zero is kept.
  const std::vector<Case> cases = {
      {"Zm9v!", "character code 33 at position 5"},
      {"Zm9v\fYmFy", "character code 12 at position 5"},
      {"Zm9-", "character code 45 at position 4"},
      {std::string("Zm\0v", 4), "character code 0 at position 3"},
      {"Zm9", "ends part-way"},
      {"Z", "ends part-way"},
      {"Zg=", "ends part-way"},
      {"Z===", "misplaced \"=\" at position 2"},
      {"====", "misplaced \"=\" at position 1"},
      {"Zm9v=", "misplaced \"=\" at position 5"},
      {"Zg==Zg==", "data after \"=\" at position 5"},
      {"Zm=v", "data after \"=\" at position 4"},
  };
  Base64BinaryCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      codec.Decode(c.text);
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall);
      EXPECT_EQ(e.Source(), "CVKit");
      EXPECT_NE(e.Description().find("Invalid base64 text: "), std::string::npos);
      EXPECT_NE(e.Description().find(c.fault), std::string::npos) << e.Description();
    }
  }
}

// The decoder reads only the characters it is given, not up to a terminator.
TEST(BinaryCodecTest, DecodingStopsAtTheEndOfItsInput) {
  const std::string buffer = "Zm9vYmFy";
  Base64BinaryCodec codec;
  // Four characters, "Zm9v", form a whole group. Six stop part-way through the second group and
  // are refused, even though the buffer continues.
  EXPECT_EQ(codec.Decode(std::string_view(buffer.data(), 4)), Bytes("foo"));
  EXPECT_EQ(ErrorNumberOf([&] { codec.Decode(std::string_view(buffer.data(), 6)); }),
            kInvalidProcedureCall);
}

}  // namespace
}  // namespace cvkit
