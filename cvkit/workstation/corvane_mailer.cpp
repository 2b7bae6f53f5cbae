/*
 * Checks the message and the relay host before creating an SMTP client, then configures it,
 * authenticates and sends.
 */
#include "cvkit/workstation/corvane_mailer.h"

#include "cvkit/automation/error.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/mail_message.h"
#include "cvkit/external/smtp_client.h"

namespace cvkit {

void CorvaneMailer::Send(const std::shared_ptr<MailMessage>& m) {
  constexpr int32_t kInvalidArgument = 5;
  if (!m) throw Error(kInvalidArgument, "CVKit", "No mail message was given to send");
  MailRelay relay;
  relay.host.clear();
  // Without a MailRelaySettings component the host stays cleared, and the check below refuses to
  // send.
  if (HasComponent<MailRelaySettings>()) relay = CreateComponent<MailRelaySettings>()->Relay();
  if (relay.host.empty())
    throw Error(kInvalidArgument, "CVKit", "No mail relay host is configured: nothing was sent");
  auto client = CreateComponent<SmtpClient>();
  client->SetHost(relay.host);
  client->SetPort(relay.port);
  client->SetTimeout(relay.timeoutMilliseconds);
  client->SetCaFile(relay.caFile);
  // Authentication comes before sending, and any error from the client passes up.
  client->Authenticate(relay.account, relay.password);
  client->Send(*m);
}

}  // namespace cvkit
