/*
 * Keeps the built-in message texts in a compile-time array sorted by offset and finds an offset by
 * binary search. A static_assert checks the order at compile time, because lower_bound on an
 * unsorted array would miss entries. An offset without an entry gets a generated "Unknown message"
 * text rather than an error, so Text never fails for an unknown code.
 */
#include "cvkit/external/built_in_message_catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace cvkit {
namespace {

// One catalogue entry: the message offset and its text.
struct Message {
  int32_t offset;
  // The text views a string literal with static storage; Text copies it into a std::string only
  // for the entry it returns.
  std::string_view text;
};

// Sorted by offset. Validation texts end in "for " because the column's description is
// appended to them as it stands.
constexpr std::array kMessages = std::to_array<Message>({
    {1000,
     "The operation was stopped by an error that has already been written to the error "
     "log."},
    {1001, "The library could not subscribe to the events of a component it depends on."},
    {2000, "The column was not found."},
    {2001, "The requested item was not found."},
    {2002, "No record class name has been set."},
    {2003, "The record class name is not valid."},
    {2004, "The primary key column name is not valid."},
    {2005, "No primary key column name has been set."},
    {2006, "The table name is not valid."},
    {2007, "No table name has been set."},
    {2008, "The item has not been loaded."},
    {2009, "The object was not found."},
    {2010, "Please enter a whole number between 0 and 255 for "},
    {2011,
     "Please enter an amount between -922,337,203,685,477.5808 and "
     "922,337,203,685,477.5807 for "},
    {2012, "Please enter a valid date in the accepted range for "},
    {2013, "Please enter a whole number between -32,768 and 32,767 for "},
    {2014, "Please enter a whole number between -2,147,483,648 and 2,147,483,647 for "},
    {2015, "Please enter a valid number for "},
    {2016, "Please enter a valid text within the allowed length for "},
    {2017, "Please enter True or False for "},
    {2018, "The action is not allowed by the business rules."},
    {2019, "A value is required for "},
    {2020, "The user id or password is not correct."},
    {2021, "The record cannot be deleted because other records refer to it."},
    {2022, "The master index record cannot be deleted because other records refer to it."},
    {2023, "The record must be linked to another record."},
    {2024, "The record must be linked to a defendant."},
    {2025, "The record must be linked to a vehicle."},
    {2026, "The location was not found."},
    {2027, "You do not have permission to perform this action."},
    {2028, "Please enter the dates in their proper order for "},
    {4000, "The offense information of the incident is not complete."},
    {4001, "The property information of the incident is not complete."},
    {4002, "The vehicle information of the incident is not complete."},
    {9000, "No rows were found."},
    {9001, "The table was not found."},
    {9002, "The value was not found in the code table."},
    {9004,
     "The record was changed by someone else after it was loaded. Load it again and "
     "repeat your changes."},
    {9005, "The id is already in use. Please choose another one."},
    {10000, "The preference name is not valid."},
    {10001, "This user account is locked until %1 after too many failed login attempts."},
    {10002, "The password of this user account must be reset before it can be used."},
    {10006, "This user is already logged in to %1."},
    {10007, "The password of this user account has expired. Please choose a new one."},
    {10008, "This user account is disabled."},
    {10009, "The database is being updated. Please try again in a few minutes."},
});

// If an entry is inserted out of order, the build stops here instead of lookups silently failing.
static_assert(std::is_sorted(kMessages.begin(), kMessages.end(),
                             [](const Message& a, const Message& b) {
                               return a.offset < b.offset;
                             }),
              "kMessages must stay sorted by offset");

}  // namespace

std::string BuiltInMessageCatalogue::Text(int32_t offset) {
  // lower_bound returns the first entry whose offset is not below the key, e.g. 9004 for a key of
  // 9003, or end() for 20000.
  auto found =
      std::lower_bound(kMessages.begin(), kMessages.end(), offset,
                       [](const Message& message, int32_t key) { return message.offset < key; });
  // The equality test is needed because lower_bound can land on a larger offset or on end(); 9003
  // lands on 9004 and falls through.
  if (found != kMessages.end() && found->offset == offset) return std::string(found->text);
  // Covers gaps, negatives and values past the last entry alike, e.g. -1 gives "Unknown message
  // (offset -1).".
  return "Unknown message (offset " + std::to_string(offset) + ").";
}

}  // namespace cvkit
