/*
 * Holds the fields of one session row and hands liveness checks and row deletion to the thread's
 * SessionManager, caching an expired or killed outcome so that it is final.
 */
#include "cvkit/workstation/session.h"

#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/workstation/session_manager.h"

namespace cvkit {

void Session::Init(const std::string& sessionId, const std::string& userId,
                   const std::string& deviceName, int32_t sessionType, Date dateEntered) {
  sessionId_ = sessionId;
  userId_ = userId;
  deviceName_ = deviceName;
  sessionType_ = static_cast<cvUserSessionTypes>(sessionType);
  dateEntered_ = dateEntered;
}

SessionState Session::GetState() {
  // A session seen expired or killed stays so: its row does not come back.
  if (!cachedState_.Expired && !cachedState_.Killed) {
    auto registry = GetSessionManager();
    SessionState state;
    state.Expired = registry->IsSessionExpired(sessionId_);
    // Existence is checked only when the session is not expired, so an expired session reports
    // Killed as false; either outcome then stops further queries.
    if (!state.Expired) state.Killed = !registry->SessionExists(sessionId_);
    state.Valid = !state.Killed && !state.Expired;
    cachedState_ = state;
  }
  return cachedState_;
}

bool Session::IsSameSession(const std::shared_ptr<Session>& otherSession) const {
  return RequireObject(otherSession)->SessionId() == sessionId_;
}

void Session::Logout() {
  // loggedOut_ is set only after DeleteSession returns, so a delete that throws leaves the call
  // repeatable.
  if (loggedOut_) return;
  GetSessionManager()->DeleteSession(sessionId_);
  loggedOut_ = true;
}

}  // namespace cvkit
