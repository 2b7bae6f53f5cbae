#pragma once
// A mail message as the SMTP client sends it: sender, recipients, subject, a text body, and
// files attached by path.
//
//   auto m = std::make_shared<cvkit::MailMessage>();
//   m->SetFrom("records@agency.example");
//   m->AddTo("sergeant@agency.example");
//   m->SetSubject("Case 2024-0113");
//   m->SetBody("The report is attached.");
//   m->AddAttachment("/srv/reports/2024-0113.pdf");
//   cvkit::Singletons::CorvaneCore()->Mailer()->Send(m);
//
// Text is UTF-8. Nothing is checked until the message is sent (CheckHeaders).

#include <string>
#include <vector>

#include "cvkit/automation/object.h"

namespace cvkit {

class MailMessage : public virtual Object {
 public:
  const std::string& From() const { return from_; }
  void SetFrom(const std::string& address) { from_ = address; }
  const std::vector<std::string>& To() const { return to_; }
  void AddTo(const std::string& address) { to_.push_back(address); }
  const std::vector<std::string>& Cc() const { return cc_; }
  void AddCc(const std::string& address) { cc_.push_back(address); }
  // Blind copies: they receive the message, and no header names them.
  const std::vector<std::string>& Bcc() const { return bcc_; }
  void AddBcc(const std::string& address) { bcc_.push_back(address); }
  const std::string& Subject() const { return subject_; }
  void SetSubject(const std::string& subject) { subject_ = subject; }
  const std::string& Body() const { return body_; }
  void SetBody(const std::string& body) { body_ = body; }
  // Files sent with the message, by path, in order; each is read when the message is sent.
  const std::vector<std::string>& Attachments() const { return attachments_; }
  void AddAttachment(const std::string& path) { attachments_.push_back(path); }

  // Throws Error 5 naming the field when the sender is missing, there is no recipient, or the
  // subject or an address holds a line break or another control character (which could
  // add headers of its own).
  void CheckHeaders() const;

 private:
  std::string from_;
  std::vector<std::string> to_, cc_, bcc_;
  std::string subject_;
  std::string body_;
  std::vector<std::string> attachments_;
};

}  // namespace cvkit
