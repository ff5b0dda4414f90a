/*
 * Checks that product settings come from a resource, that environment variables can replace single
 * values, and that damaged text raises a ContentError. ProductSettings::Read takes the resource
 * and the environment as they are at the call, whereas Constants::URL keeps what it read once, so
 * tests that change either one call Read directly.
 */
#include "core/constants.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/content_error.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "support/world_fixture.h"

namespace {

using ConstantsTest = WorldTest;

TEST_F(ConstantsTest, ProductSettingsComeFromTheShippedResource) {
  EXPECT_STREQ(Constants::DialogPath::PATH_LOADING_DIALOG, "Loading/LoadingDialog");
  ProductSettings shipped = ProductSettings::Read(world.resources());
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  for (const std::string* url : {&shipped.url_privacy, &shipped.url_user}) EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
  EXPECT_NE(shipped.url_privacy, shipped.url_user);
  EXPECT_NE(shipped.email_contact.find('@'), std::string::npos);
  if (!std::getenv("EGGLINE_URL_PRIVACY")) {
    EXPECT_EQ(Constants::URL::URL_PRIVACY(), shipped.url_privacy);
    EXPECT_EQ(&Constants::URL::URL_PRIVACY(), &Constants::URL::URL_PRIVACY());  // read once
  }
}

TEST_F(ConstantsTest, EnvironmentOverridesValidValuesOnly) {
  ::setenv("EGGLINE_URL_USER", "https://example.org/terms", 1);
  ::setenv("EGGLINE_EMAIL_CONTACT", "not an address", 1);
  engine::LogCapture logs;
  ProductSettings s = ProductSettings::Read(world.resources());
  ::unsetenv("EGGLINE_URL_USER");
  ::unsetenv("EGGLINE_EMAIL_CONTACT");
  EXPECT_EQ(s.url_user, "https://example.org/terms");
  // The variables are unset by now, so this second Read gives the resource's own address, which
  // the refused value must have left in place.
  EXPECT_EQ(s.email_contact, ProductSettings::Read(world.resources()).email_contact);
  EXPECT_TRUE(logs.Contains("EGGLINE_EMAIL_CONTACT"));
}

TEST_F(ConstantsTest, DamagedSettingsAreAContentError) {
  // In turn: unfinished JSON, an ftp address where https is needed, and a missing email_contact.
  for (const char* text : {"{", R"({"url_privacy": "https://a", "url_user": "ftp://b", "email_contact": "a@b"})",
                           R"({"url_privacy": "https://a", "url_user": "https://b"})"}) {
    world.resources().OverrideText(ProductSettings::kResource, text);
    EXPECT_THROW(ProductSettings::Read(world.resources()), ContentError) << text;
  }
}

}  // namespace
