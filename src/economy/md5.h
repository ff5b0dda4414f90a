#pragma once
// The MD5 digest the player profile needs (the device id), behind the one
// file of the game that uses OpenSSL.
#include <string>
#include <string_view>

namespace economy {

// The digest of `text` as upper-case hex in which each byte below 0x10 is a
// single digit (the stored ids were made that way); empty when the digest
// is not available.
std::string Md5UpperHexNoPad(std::string_view text);

}  // namespace economy
