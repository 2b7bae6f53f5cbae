#pragma once
// An SMTP client: where the relay is, how long to wait, who signs in, and the sending of a
// message. The default, in cvkit_linux, sends over libcurl with STARTTLS required and the
// relay's certificate verified (curl_smtp_client.h).
//
//   auto client = cvkit::CreateComponent<cvkit::SmtpClient>();
//   client->SetHost("relay.agency.example");
//   client->SetPort(587);
//   client->SetTimeout(5000);
//   client->Authenticate("corvane-mailer", password);
//   client->Send(*message);
//
// A new client is made for each message. Errors of sending pass up as cvkit::Error, and
// never hold the password.

#include <cstdint>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class MailMessage;

class SmtpClient : public virtual Object {
 public:
  virtual void SetHost(const std::string& host) = 0;
  virtual void SetPort(int32_t port) = 0;
  // The longest wait for the relay, in milliseconds.
  virtual void SetTimeout(int32_t milliseconds) = 0;
  // A file of CA certificates to verify the relay's certificate with, in place of the
  // system's ("" for the system's): what a private relay needs.
  virtual void SetCaFile(const std::string& path) = 0;
  // The account and password to sign in with.
  virtual void Authenticate(const std::string& account, const std::string& password) = 0;
  // Sends `message`. Throws when the message's headers are unsafe (MailMessage::CheckHeaders),
  // an attachment cannot be read, or the relay refuses or cannot be reached.
  virtual void Send(const MailMessage& message) = 0;
};

// The relay a host sends the product's mail through: the values CorvaneMailer gives the
// SMTP client. A host installs a MailRelaySettings component that answers them (the cvkit
// command reads its environment and settings file); with none installed there is no relay.
struct MailRelay {
  std::string host;  // "" when no relay is configured: nothing can be sent
  int32_t port = 587;
  int32_t timeoutMilliseconds = 5000;
  std::string account = "corvane-mailer";
  std::string password;
  std::string caFile;
};

class MailRelaySettings : public virtual Object {
 public:
  virtual MailRelay Relay() = 0;
};

}  // namespace cvkit
