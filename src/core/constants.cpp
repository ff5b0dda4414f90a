/*
 * Loads three product settings from a JSON resource, lets environment variables replace them and
 * hands them out by reference. Read validates the members before it applies the overrides, so the
 * resource must be complete even where a variable is set. Get keeps the result in a static, and
 * the accessors at the end return references into it.
 */
#include "core/constants.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/content_error.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

bool IsWebAddress(const std::string& s) {
  if (s.find_first_of(" \t\r\n\"<>") != std::string::npos) return false;
  return (s.rfind("https://", 0) == 0 && s.size() > 8) || (s.rfind("http://", 0) == 0 && s.size() > 7);
}

bool IsMailAddress(const std::string& s) {
  size_t at = s.find('@');
  // There must be exactly one "@" with text on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do
  // not.
  return at != std::string::npos && at > 0 && at + 1 < s.size() && s.find('@', at + 1) == std::string::npos &&
         s.find_first_of(" \t\r\n\"<>,;:") == std::string::npos;
}

using Check = bool (*)(const std::string&);

std::string FromFile(const nlohmann::json& doc, const char* member, Check valid) {
  auto it = doc.find(member);
  // The type test must come before get, which throws the JSON library's own exception for a member
  // that is not a string.
  if (it == doc.end() || !it->is_string() || !valid(it->get<std::string>()))
    throw ContentError(std::string("settings '") + ProductSettings::kResource + "': member '" + member +
                       "' missing or not valid");
  return it->get<std::string>();
}

void Override(std::string& value, const char* variable, Check valid) {
  const char* env = std::getenv(variable);
  // A variable set to an empty text counts as not set and gives no warning.
  if (!env || !*env) return;
  if (!valid(env)) {
    engine::Log::Warn("Setting {}='{}' ignored: not a valid value", variable, env);
    return;
  }
  value = env;
}

}  // namespace

ProductSettings ProductSettings::Read(const engine::Resources& resources) {
  std::optional<std::string> text = resources.LoadText(kResource);
  if (!text) throw ContentError(std::string("settings '") + kResource + "': resource not found");
  // With exceptions off, malformed text gives a discarded value. That is not an object, so it ends
  // in the ContentError below.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) throw ContentError(std::string("settings '") + kResource + "': not a JSON object");
  ProductSettings s;
  s.url_privacy = FromFile(doc, "url_privacy", IsWebAddress);
  s.url_user = FromFile(doc, "url_user", IsWebAddress);
  s.email_contact = FromFile(doc, "email_contact", IsMailAddress);
  Override(s.url_privacy, "EGGLINE_URL_PRIVACY", IsWebAddress);
  Override(s.url_user, "EGGLINE_URL_USER", IsWebAddress);
  Override(s.email_contact, "EGGLINE_EMAIL_CONTACT", IsMailAddress);
  return s;
}

const ProductSettings& ProductSettings::Get() {
  // The current world matters at the first successful call only. If Read throws, the static stays
  // uninitialised and the next call tries again.
  static const ProductSettings settings = [] {
    if (engine::World* w = engine::World::Current()) return Read(w->resources());
    return Read(engine::Resources());
  }();
  return settings;
}

namespace Constants {
const std::string& URL::URL_PRIVACY() { return ProductSettings::Get().url_privacy; }
const std::string& URL::URL_USER() { return ProductSettings::Get().url_user; }
const std::string& Email::EMAIL_CONTACT() { return ProductSettings::Get().email_contact; }
}  // namespace Constants
