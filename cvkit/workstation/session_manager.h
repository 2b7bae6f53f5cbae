#pragma once
// The session registry: creates the UserSession row when a user logs in, remembers the
// thread's own current session, lists sessions, tells whether a session is still alive and
// deletes rows on logout. One per thread, reached through Singletons::SessionManager();
// hosts cannot create it by name.
//
//   auto sessions = cvkit::Singletons::SessionManager();
//   sessions->ClientSessionType();                          // CorvaneUserSession
//   auto all = sessions->GetSessions();                     // a Collection of Session
//   sessions->GetSessionsForUser("o'neil", CorvaneUserSession);
//   if (sessions->HasCurrentSession()) sessions->CurrentSession()->Logout();
//
// Every database operation creates a fresh DataAccess component for the call; user ids
// reach the SQL only through its text quoting. Errors of the server component pass up
// unchanged (ClientSessionType wraps its own).

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/workstation/session.h"

namespace cvkit {

class Collection;
class Dictionary;

class SessionManagerImpl : public virtual Object {
 public:
  // True when this thread has a session from its last successful login.
  bool HasCurrentSession() const { return currentSession_ != nullptr; }
  // The session created by this thread's last successful login, or nullptr (also once that
  // session was deleted through this registry).
  std::shared_ptr<Session> CurrentSession() const { return currentSession_; }

  // Every session, ordered by DateEntered, DeviceName, UserId and SessionType. An empty
  // collection when there is none.
  std::shared_ptr<Collection> GetSessions();
  // The sessions of `UserId` (compared as the database compares text) of `SessionType`, in
  // the order of GetSessions.
  std::shared_ptr<Collection> GetSessionsForUser(const std::string& UserId,
                                                 cvUserSessionTypes SessionType);

  // The kind of client this process is: RondelUserSession when the ClientUtility component
  // says this is the mobile field client; else TallyslipSession when the running executable
  // is exactly "BrokerService.exe"; else CorvaneUserSession. Any failure on the way raises
  // Error 5 with the source "ClientSessionType" and a description naming the failure.
  cvUserSessionTypes ClientSessionType();

  // For the library's own use.
  // Inserts a session row for (`userId`, `deviceName`, `sessionType`) dated now, unless the
  // database holds the update-lock row ("UPDATE_LOCK" in ProductRegistration); the test and
  // the insert are one statement. The new session becomes the current one. Throws
  // cvDbUpdateInProgress (no source) when the lock row was there: nothing is written and the
  // current session stays.
  std::shared_ptr<Session> CreateSession(const std::string& userId, const std::string& deviceName,
                                         int32_t sessionType);
  // Always false: sessions never expire by age.
  bool IsSessionExpired(const std::string& sessionId);
  // True while the row of `sessionId` exists.
  bool SessionExists(const std::string& sessionId);
  // Deletes the row of `sessionId` (nothing when there is none) and forgets the current
  // session when it is that one.
  void DeleteSession(const std::string& sessionId);
  // The sessions that meet `whereClause` (SQL composed by the library; "" for all), in the
  // order of GetSessions.
  std::shared_ptr<Collection> QuerySessions(const std::string& whereClause);
  // A Session from a row of UserSession (column name to value; a missing column reads as
  // Empty). Errors of the conversions (a value of the wrong kind) pass up.
  std::shared_ptr<Session> SessionFromRow(Dictionary& row);

 private:
  std::shared_ptr<Session> currentSession_;
};

}  // namespace cvkit
