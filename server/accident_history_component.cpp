#include "server/accident_history_component.h"

#include <utility>

#include "cvkit/automation/conversions.h"
#include "server/connection.h"

namespace cvkit::server {

AccidentHistoryComponent::AccidentHistoryComponent(std::string location)
    : location_(std::move(location)) {}

bool AccidentHistoryComponent::OldAccidentsExist() {
  // EXISTS stops at the first row, however many the old module left.
  const QueryResult result = ThreadConnection(location_)->Query(
      "SELECT CASE WHEN EXISTS (SELECT 1 FROM OldAccident) THEN 1 ELSE 0 END AS Found");
  return CLng(result.Value(0, "Found")) != 0;
}

}  // namespace cvkit::server
