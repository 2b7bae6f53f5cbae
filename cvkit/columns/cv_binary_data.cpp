/*
 * Implements the byte-array column. SetValue turns Empty into Null, and it treats text as a file
 * path whose whole content, read in binary mode, becomes the candidate. Blank text returns early.
 * The candidate is validated, ColumnChanging is sent, and the value is stored through the base
 * column unless it is unchanged. A value is unchanged when it is Null over Null or holds the same
 * bytes. CheckValue accepts only a byte array (VarType 8209).
 */
#include "cvkit/columns/cv_binary_data.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"

namespace cvkit {
namespace {

[[noreturn]] void RaiseReadError(const std::string& path, const std::string& reason) {
  throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource,
              "Error reading file '" + path + "': " + reason);
}

// Reads errno, so this must be called right after the failing C call.
std::string LastSystemError() { return std::generic_category().message(errno); }

// The whole file as bytes with lower bound 0; an empty file gives an empty array.
ByteArray ReadWholeFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw. The not_found test comes first so that a missing file
  // gets its own message instead of the generic read error.
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found)
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource,
                "File '" + path + "' not found.");
  if (ec) RaiseReadError(path, ec.message());

  // Cleared so the message reflects the failure of fopen, not an earlier errno.
  errno = 0;
  // fclose runs on every exit path, including the throws below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) RaiseReadError(path, LastSystemError());
  ByteArray content;
  uint8_t buffer[16 * 1024];
  size_t got = 0;
  // fread returns 0 at end of file and on error alike, so ferror is checked after the loop.
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    content.bytes.insert(content.bytes.end(), buffer, buffer + got);
  // A directory opens but cannot be read, so only the read tells.
  if (std::ferror(file.get())) RaiseReadError(path, LastSystemError());
  return content;
}

// Only the bytes are compared; lower bounds are ignored.
bool SameBytes(const Variant& stored, const Variant& candidate) {
  if (candidate.VarType() != (vbArray | vbByte))
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource, "arr is not an array.");
  // Whatever else is stored (Null after Initialize, a text default) differs from bytes.
  if (stored.VarType() != (vbArray | vbByte)) return false;
  return stored.Bytes().bytes == candidate.Bytes().bytes;
}

}  // namespace

void cvBinaryData::SetValue(const Variant& value) {
  // Empty is treated as Null before anything else, so the rest of the method never sees Empty.
  Variant candidate = value.IsEmpty() ? Variant::Null() : value;
  if (const std::string* path = candidate.GetIf<std::string>()) {
    // Blank text returns before validation, so nothing is notified and nothing is stored.
    if (Trim(*path).empty()) return;
    candidate = Variant(ReadWholeFile(*path));
  }

  if (!IsValid(candidate))
    throw Error(ErrorCode(), TypeName(), MessageText(ErrorCode()) + BaseColumn()->Description());

  BaseColumn()->NotifyColumnChanging(candidate);
  const Variant old = BaseColumn()->Value();
  // Both checks run after ColumnChanging, so the listener hears of an unchanged assignment even
  // though nothing is stored.
  if (old.IsNull() && candidate.IsNull()) return;
  if (!candidate.IsNull() && SameBytes(old, candidate)) return;
  BaseColumn()->SetValue(candidate);
}

int32_t cvBinaryData::InvalidValueCode() const { return cvInvalidByteValue; }

// Null never reaches this check in a way that fails here; it is handled by the required rule in
// IsValid.
bool cvBinaryData::CheckValue(const Variant& candidate) {
  if (candidate.VarType() == (vbArray | vbByte)) return true;
  SetErrorCode(cvInvalidByteValue);
  return false;
}

CVKIT_REGISTER_CLASS(cvBinaryData, "CVKit.cvBinaryData", "cvColumn");

}  // namespace cvkit
