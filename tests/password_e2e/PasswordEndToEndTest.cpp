// The real runner with the application's own composition under Xvfb, against
// the local backend: a provider sign-in of an account without a password
// reaches the set-password dialog from the header's account entry, and the
// password set there signs the user in by e-mail (PasswordDriver.cpp walks it).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using EndToEnd = dorvilex::testing::DrivenWalk<420'000>;

TEST_F(EndToEnd, AProviderAccountSetsItsPasswordAfterSigningInAndThenSignsInWithIt)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& report = app.report;
    EXPECT_EQ(app.exitCode, 0);

    // Signing out from the account page leads to the authentication page.
    EXPECT_EQ(report.value("authRoute", ""), "auth");
    // Its Google button sends the browser to the backend's page, which asks
    // for the six-digit code the application shows, and comes back signed in.
    EXPECT_EQ(report.value("browserPath", ""), "/auth/desktop/google");
    EXPECT_EQ(report.value("codeDigits", 0), 6);
    EXPECT_EQ(report.value("callbackStatus", 0), 200);
    // The new account has no password: the dialog asks for one, once.
    EXPECT_EQ(report.value("providerUser", ""), "giulia.provider@example.org");
    EXPECT_EQ(report.value("providerHasPassword", true), false);
    EXPECT_EQ(report.value("setPasswordShown", false), true);
    EXPECT_EQ(report.value("emailRequestShown", true), false) << "the page's address is the account's";
    // Too short is refused in the dialog, before anything is sent.
    EXPECT_EQ(report.value("shortPasswordKept", false), true);
    EXPECT_EQ(report.value("setPasswordError", "?"), "");
    EXPECT_EQ(report.value("authLeftAfterPassword", false), true);
    // Signed out again, the e-mail and the new password sign in; no second ask.
    EXPECT_EQ(report.value("passwordSignInUser", ""), "giulia.provider@example.org");
    EXPECT_EQ(report.value("passwordSignInHasPassword", false), true);
    EXPECT_EQ(report.value("setPasswordShownAgain", true), false);
    EXPECT_EQ(report.value("signInError", "?"), "");
}
