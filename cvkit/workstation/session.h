#pragma once
// One user session: the in-memory copy of a row of the UserSession table (who is logged in,
// from which device, with which kind of client, since when). Not creatable by hosts: the
// thread's session registry (SessionManagerImpl) makes them when a user logs in and when it
// lists sessions.
//
//   auto session = cvkit::Singletons::SessionManager()->CurrentSession();
//   session->UserId();                  // "jdoe"
//   session->GetState().Valid;          // true while its row exists
//   session->Logout();                  // deletes the row; a second call does nothing
//
// The state and the logout go through the thread's session registry, so a session belongs
// to the thread that made it.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

// The kinds of client a session is opened by.
enum cvUserSessionTypes : int32_t {
  CorvaneUserSession = 0,  // the desktop records client
  RondelUserSession = 1,   // the mobile field client
  TallyslipSession = 2,    // the ticket-writing client
};

// What GetState found: a session is Valid while it is neither expired nor killed (its row
// deleted).
struct SessionState {
  bool Expired = false;
  bool Killed = false;
  bool Valid = false;
};

class Session : public virtual Object {
 public:
  // The key of the session's row, as text.
  const std::string& SessionId() const { return sessionId_; }
  const std::string& UserId() const { return userId_; }
  // The workstation or device name given at login.
  const std::string& DeviceName() const { return deviceName_; }
  cvUserSessionTypes SessionType() const { return sessionType_; }
  // When the row was created.
  Date DateEntered() const { return dateEntered_; }

  // Whether the session is still alive. Asks the database (through the session registry)
  // until it has once found the session expired or killed; from then on it answers that
  // state without asking again. Errors of the server component pass up unchanged.
  SessionState GetState();

  // True when `otherSession` has exactly the same SessionId (case-sensitive): two objects
  // for one row are the same session. Throws Error 91 when `otherSession` is nullptr.
  bool IsSameSession(const std::shared_ptr<Session>& otherSession) const;

  // Deletes the session's row once (through the session registry, which forgets it as its
  // current session); later calls do nothing. Errors of the server component pass up, and
  // the session then counts as still logged in.
  void Logout();

  // For the library's own use.
  // Stores the five fields of the row.
  void Init(const std::string& sessionId, const std::string& userId, const std::string& deviceName,
            int32_t sessionType, Date dateEntered);
  // Whether Logout has deleted the row.
  bool LoggedOut() const { return loggedOut_; }

 private:
  std::string sessionId_;
  std::string userId_;
  std::string deviceName_;
  cvUserSessionTypes sessionType_ = CorvaneUserSession;
  Date dateEntered_{};
  bool loggedOut_ = false;
  SessionState cachedState_;
};

}  // namespace cvkit
