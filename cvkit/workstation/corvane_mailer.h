#pragma once
// Sends a prepared mail message through the product's relay, with the relay settings the
// host provides (MailRelaySettings: host, port 587, timeout 5000 ms, account
// "corvane-mailer" and its password unless the host says otherwise).
//
//   cvkit::Singletons::CorvaneCore()->Mailer()->Send(message);
//
// Not creatable by hosts: CoreImpl holds one.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class MailMessage;

class CorvaneMailer : public virtual Object {
 public:
  // Sends `m` through a new SMTP client set up for the relay. Throws Error 5 before anything
  // is sent when no relay host is configured or `m` is missing; errors of the client pass up
  // unchanged.
  void Send(const std::shared_ptr<MailMessage>& m);
};

}  // namespace cvkit
