/*
 * Checks a message's headers before it is sent. It needs a sender and at least one recipient in
 * To, Cc or Bcc. It rejects control characters in the sender, the subject and each address, and
 * checks neither the body nor the attachments.
 */
#include "cvkit/external/mail_message.h"

#include <algorithm>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

constexpr int32_t kInvalidArgument = 5;

bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // The cast to unsigned keeps UTF-8 bytes of 0x80 and above from counting as negative, and so
    // as control characters.
    const auto u = static_cast<unsigned char>(c);
    // Below 0x20 covers CR, LF and tab; 0x7f is DEL.
    return u < 0x20 || u == 0x7f;
  });
}

void CheckField(const char* field, const std::string& value) {
  if (HasControlCharacter(value))
    throw Error(kInvalidArgument, "CVKit",
                std::string("The mail's ") + field + " holds a line break or a control character");
}

}  // namespace

void MailMessage::CheckHeaders() const {
  // The presence checks come first, so an empty sender is reported as missing and not as some
  // other fault.
  if (from_.empty()) throw Error(kInvalidArgument, "CVKit", "The mail has no sender");
  if (to_.empty() && cc_.empty() && bcc_.empty())
    throw Error(kInvalidArgument, "CVKit", "The mail has no recipient");
  CheckField("sender", from_);
  CheckField("subject", subject_);
  for (const auto* list : {&to_, &cc_, &bcc_})
    for (const auto& address : *list) CheckField("recipient", address);
}

CVKIT_REGISTER_CLASS(MailMessage, "CVKit.MailMessage");

}  // namespace cvkit
