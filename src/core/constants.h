#pragma once
// Constant holders of the game. The document addresses and the contact
// address are product settings, read once from the data resource
// "settings/product" (data/settings/product.json); the environment variables
// EGGLINE_URL_PRIVACY, EGGLINE_URL_USER and EGGLINE_EMAIL_CONTACT override
// them (an override that is not an http(s) address or an e-mail address is
// ignored with a warning).
#include <string>

namespace engine {
class Resources;
}

namespace Constants {
namespace DialogPath {
inline constexpr const char* PATH_LOADING_DIALOG = "Loading/LoadingDialog";
}  // namespace DialogPath

namespace URL {
const std::string& URL_PRIVACY();
const std::string& URL_USER();
}  // namespace URL

namespace Email {
const std::string& EMAIL_CONTACT();
}  // namespace Email
}  // namespace Constants

struct ProductSettings {
  std::string url_privacy;
  std::string url_user;
  std::string email_contact;

  static constexpr const char* kResource = "settings/product";
  // Reads the resource and applies the environment overrides. ContentError
  // when the resource is missing, malformed or lacks a valid value.
  static ProductSettings Read(const engine::Resources& resources);
  // Read once per process (from the current world's resources).
  static const ProductSettings& Get();
};
