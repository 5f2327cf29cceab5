/*
 * Hashes a text's bytes with OpenSSL's MD5 and writes each byte as two lower-case hex digits.
 */
#include "Digest.h"

#include <openssl/evp.h>

namespace ui {

std::string md5HexDigest(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  // High nibble first; MD5 sets length to 16, so the result has 32 digits.
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(Hex[digest[i] >> 4]);
    hex.push_back(Hex[digest[i] & 0x0F]);
  }
  return hex;
}

} // namespace ui
