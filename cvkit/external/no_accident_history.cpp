/*
 * Answers every query with false, reading no store at all.
 */
#include "cvkit/external/no_accident_history.h"

namespace cvkit {

bool NoAccidentHistory::OldAccidentsExist() { return false; }

}  // namespace cvkit
