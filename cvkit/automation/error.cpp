/*
 * Builds the library's Error values and raises run-time errors by number. RaiseRuntimeError always
 * sets the source to kLibrarySource and falls back on RuntimeErrorText when no description is
 * given.
 */
#include "cvkit/automation/error.h"

namespace cvkit {

Error::Error(int32_t number, std::string source, std::string description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {}

// Keeps the number and description and replaces only the source.
Error Error::WithSource(std::string source) const {
  return Error(number_, std::move(source), description_);
}

std::string RuntimeErrorText(int32_t number) {
  switch (number) {
    case kInvalidProcedureCall: return "Invalid procedure call or argument";
    case kOverflow: return "Overflow";
    case kSubscriptOutOfRange: return "Subscript out of range";
    case kTypeMismatch: return "Type mismatch";
    case kInvalidUseOfNull: return "Invalid use of Null";
    case kObjectVariableNotSet: return "Object variable or With block variable not set";
    case kObjectRequired: return "Object required";
    case kCannotCreateObject: return "ActiveX component can't create object";
    case kDuplicateKey: return "This key is already associated with an element of this collection";
    // Any number not listed above, the dictionary's 32811 among them, gets this generic text.
    default: return "Application-defined or object-defined error";
  }
}

void RaiseRuntimeError(int32_t number, const std::string& description) {
  // An empty `description` means "use the standard text", so an empty description can never be
  // raised through this function.
  throw Error(number, kLibrarySource, description.empty() ? RuntimeErrorText(number) : description);
}

}  // namespace cvkit
