/*
 * Hashes a text with OpenSSL's one-shot digest call and spells the bytes as hex.
 */
#include "economy/md5.h"

#include <openssl/evp.h>

namespace economy {

std::string Md5UpperHexNoPad(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    unsigned char b = digest[i];
    // 0x1A gives "1A" but 0x0A only "A", so the result can be shorter than 32 digits.
    if (b >= 16) out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace economy
