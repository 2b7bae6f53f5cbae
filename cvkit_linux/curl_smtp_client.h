#pragma once
// The SMTP client over libcurl: STARTTLS is required (a relay that does not offer it is
// refused, with no fallback to plain text) and the relay's certificate is verified against
// the system's CA certificates, or the CA file given. The message goes as MIME: a UTF-8 text
// part and one base64 part per attachment; a subject that is not ASCII is encoded (RFC 2047).
// Bcc recipients get the message and appear in no header.
//
//   cvkit::CurlSmtpClient client;
//   client.SetHost("relay.agency.example");
//   client.Authenticate("corvane-mailer", password);
//   client.Send(message);   // throws cvkit::Error with the mail library's message on failure
//
// The password reaches libcurl through its password option, never inside a URL, and no
// error text holds it. Errors carry the source "CVKit.SmtpClient" and the number
// kMailSendFailed.

#include <cstdint>
#include <string>

#include "cvkit/external/smtp_client.h"

namespace cvkit {

// The number of an error of sending (the relay refused, could not be reached or verified).
inline constexpr int32_t kMailSendFailed = static_cast<int32_t>(0x80040213u);

class CurlSmtpClient : public SmtpClient {
 public:
  void SetHost(const std::string& host) override { host_ = host; }
  void SetPort(int32_t port) override { port_ = port; }
  void SetTimeout(int32_t milliseconds) override { timeoutMilliseconds_ = milliseconds; }
  void SetCaFile(const std::string& path) override { caFile_ = path; }
  void Authenticate(const std::string& account, const std::string& password) override {
    account_ = account;
    password_ = password;
  }
  // Throws Error 5 before connecting when no host is set, the headers are unsafe
  // (MailMessage::CheckHeaders) or an attachment cannot be read.
  void Send(const MailMessage& message) override;

  // For the library's own use: `subject` as a header value, RFC 2047-encoded unless ASCII.
  static std::string EncodedSubject(const std::string& subject);

 private:
  std::string host_;
  int32_t port_ = 587;
  int32_t timeoutMilliseconds_ = 5000;
  std::string caFile_;
  std::string account_;
  std::string password_;
};

}  // namespace cvkit
