#pragma once

#include <string>

namespace platform {

// A failure reported by the platform: a domain, a code within it and a
// description meant for people.
struct PlatformError {
  std::string domain;
  int code = 0;
  std::string localizedDescription;

  // The error's text form, for logs and error records.
  std::string text() const;
};

inline constexpr const char* FileErrorDomain = "PlatformFileErrorDomain";

// Codes of FileErrorDomain.
enum FileErrorCode : int {
  FileNoSuchFile = 4,
  FileReadUnknown = 256,
  FileReadNoPermission = 257,
  FileReadUnknownStringEncoding = 264,
  FileWriteUnknown = 512,
  FileWriteNoPermission = 513,
  FileWriteFileExists = 516,
  FileWriteOutOfSpace = 640,
  FileWriteVolumeReadOnly = 642,
};

enum class FileAccess { Read, Write };

// The file error for the system error number `errorNumber`, met while
// reading or writing `path`.
PlatformError fileError(int errorNumber, FileAccess access, const std::string& path);

} // namespace platform
