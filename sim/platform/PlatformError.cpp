/*
 * Builds the text form of a PlatformError, and file errors from system error numbers. fileError
 * maps an errno met on a path to a FileErrorDomain code and a description made of the access verb,
 * the quoted path and strerror's text.
 */
#include "PlatformError.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string PlatformError::text() const {
  // For example, domain "D", code 4 and description "x" give: Error Domain=D Code=4 "x".
  return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription +
         "\"";
}

namespace {

// Only the permission and unknown cases depend on whether the file was being read or written; the
// other listed errors give one code for both.
int fileErrorCode(int errorNumber, FileAccess access) {
  switch (errorNumber) {
  case ENOENT:
    return FileNoSuchFile;
  case EEXIST:
    return FileWriteFileExists;
  case ENOSPC:
  case EDQUOT:
    return FileWriteOutOfSpace;
  case EROFS:
    return FileWriteVolumeReadOnly;
  case EACCES:
  case EPERM:
    return access == FileAccess::Read ? FileReadNoPermission : FileWriteNoPermission;
  default:
    // Any errno not listed above falls back to the unknown code for the kind of access.
    return access == FileAccess::Read ? FileReadUnknown : FileWriteUnknown;
  }
}

} // namespace

PlatformError fileError(int errorNumber, FileAccess access, const std::string& path) {
  const char* verb = access == FileAccess::Read ? "read" : "write";
  return {FileErrorDomain, fileErrorCode(errorNumber, access),
          std::string("Could not ") + verb + " \"" + path + "\": " + std::strerror(errorNumber)};
}

} // namespace platform
