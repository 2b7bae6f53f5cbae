/*
 * Implements the per-thread session registry on top of a fresh DataAccess component for each
 * operation. CreateSession inserts a row and records it as the current session; QuerySessions
 * turns UserSession rows into Session objects through SessionFromRow; SessionExists and
 * DeleteSession serve Session::GetState and Session::Logout. The client kind comes from a
 * ClientUtility component kept in the thread's state and from the running executable's name.
 */
#include "cvkit/workstation/session_manager.h"

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/like.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/client_utility.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/runtime_context.h"

namespace cvkit {
namespace {

// The ProductRegistration value whose presence blocks new logins while the database is being
// updated.
constexpr const char* kUpdateLockRegistration = "UPDATE_LOCK";
constexpr const char* kTicketWriterExecutable = "BrokerService.exe";
constexpr const char* kUpdateInProgressText =
    "The Corvane database is currently being updated. Please try again in a few minutes.";

// Creates the ClientUtility at most once per thread state and reuses it, so a component installed
// later is seen only after the thread state is reset.
ClientUtility& ThreadClientUtility() {
  auto& state = ThreadState();
  if (!state.clientUtility) state.clientUtility = CreateComponent<ClientUtility>();
  return *state.clientUtility;
}

}  // namespace

std::shared_ptr<Collection> SessionManagerImpl::GetSessions() { return QuerySessions(""); }

std::shared_ptr<Collection> SessionManagerImpl::GetSessionsForUser(const std::string& UserId,
                                                                   cvUserSessionTypes SessionType) {
  // A fresh data access only for its quoting; QuerySessions makes its own for the query.
  auto db = CreateComponent<DataAccess>();
  return QuerySessions("UserId = " + db->QuoteText(UserId) +
                       " AND SessionType = " + std::to_string(SessionType));
}

cvUserSessionTypes SessionManagerImpl::ClientSessionType() {
  try {
    // The mobile check comes first, so a mobile client whose executable carries the ticket-writer
    // name is still RondelUserSession.
    if (ThreadClientUtility().IsMobileFieldClient()) return RondelUserSession;
    // The pattern holds no wildcards: the name must be exactly this text.
    if (Like(ThreadRuntimeContext().ExecutableFileName(), kTicketWriterExecutable))
      return TallyslipSession;
    return CorvaneUserSession;
  } catch (...) {
    // CurrentError turns whatever was thrown into an Error whose source and description go into
    // the new message; a failure from source Kernel with description File not found yields text
    // ending "[Kernel] File not found".
    const Error caught = CurrentError();
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), "ClientSessionType",
                "An unexpected error occurred while trying to determine session type: [" +
                    caught.Source() + "] " + caught.Description());
  }
}

std::shared_ptr<Session> SessionManagerImpl::CreateSession(const std::string& userId,
                                                           const std::string& deviceName,
                                                           int32_t sessionType) {
  auto db = CreateComponent<DataAccess>();
  // The clock's time is turned into text by the configuration service and then quoted by
  // FormatLiteral, so the stored date follows that service's format.
  const std::string now = ThreadConfigurationService().FormatDate(CreateComponent<Clock>()->Now());
  const std::string values = db->QuoteText(userId) + "," + db->QuoteText(deviceName) + "," +
                             std::to_string(sessionType) + "," + db->FormatLiteral(Variant(now));
  // The check and the insert form one statement, so the lock row cannot appear between them. WHERE
  // NOT EXISTS makes the SELECT yield no row while the lock is present, and OUTPUT inserted.*
  // returns the new row, including the SessionId that the insert does not supply.
  const std::string sql =
      std::string(" INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered)") +
      " OUTPUT inserted.*" + " SELECT " + values +
      " WHERE NOT EXISTS (SELECT 1 FROM ProductRegistration WHERE Registration = " +
      db->QuoteText(kUpdateLockRegistration) + ")";
  auto row = db->QueryRow(sql);
  // No returned row means the lock row stopped the insert.
  if (!row) throw Error(cvDbUpdateInProgress, "", kUpdateInProgressText);
  auto session = SessionFromRow(*row);
  // Replaced only after a row came back, so a blocked or failing insert keeps the previous current
  // session.
  currentSession_ = session;
  return session;
}

bool SessionManagerImpl::IsSessionExpired(const std::string& /*sessionId*/) { return false; }

bool SessionManagerImpl::SessionExists(const std::string& sessionId) {
  auto db = CreateComponent<DataAccess>();
  // Asks only for a constant, so the result tells whether a row matches the id and nothing more.
  const Variant found =
      db->LookupValue("UserSession", "1", {"SessionId = " + db->FormatLiteral(Variant(sessionId))});
  // No row gives Empty, which reads as false.
  return CBool(found);
}

void SessionManagerImpl::DeleteSession(const std::string& sessionId) {
  // The id travels as a bound parameter, not inside the SQL text; deleting an id that has no row
  // is not an error.
  CreateComponent<DataAccess>()->Execute("DELETE FROM UserSession WHERE SessionId = ?",
                                         VariantArray{{Variant(sessionId)}});
  // Reached only when Execute returned; the current session is forgotten just for a matching id,
  // so another session's logout keeps it.
  if (currentSession_ && currentSession_->SessionId() == sessionId) currentSession_.reset();
}

std::shared_ptr<Collection> SessionManagerImpl::QuerySessions(const std::string& whereClause) {
  // With an empty clause the text keeps two spaces before ORDER BY, and the tests match that
  // exactly.
  const std::string sql = "SELECT * FROM UserSession " +
                          (whereClause.empty() ? std::string() : "WHERE " + whereClause) +
                          " ORDER BY DateEntered, DeviceName, UserId, SessionType";
  auto rows = CreateComponent<DataAccess>()->QueryRows(sql);
  auto sessions = std::make_shared<Collection>();
  // RequireObject raises when the query gives no collection or an item holds no Dictionary; the
  // sessions keep the query's row order.
  for (const Variant& row : *RequireObject(rows)) {
    sessions->Add(Variant(SessionFromRow(*RequireObject(row.ObjectAs<Dictionary>()))));
  }
  return sessions;
}

std::shared_ptr<Session> SessionManagerImpl::SessionFromRow(Dictionary& row) {
  auto session = std::make_shared<Session>();
  // CStr turns a numeric SessionId into text, so id 42 becomes "42"; CLng and CDate raise on
  // values they cannot convert.
  session->Init(CStr(row.Item(Variant("SessionId"))), CStr(row.Item(Variant("UserId"))),
                CStr(row.Item(Variant("DeviceName"))), CLng(row.Item(Variant("SessionType"))),
                CDate(row.Item(Variant("DateEntered"))));
  return session;
}

}  // namespace cvkit
