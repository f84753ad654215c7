#pragma once

namespace lirwen {

class AppInfo;
class AuthenticationManager;
class UrlOpener;
class UserDefaults;

// What every sign-in screen works with, handed down by the application state; all outlive
// the screens.
struct SignInContext {
    AuthenticationManager &auth;
    UserDefaults &defaults; // "auth.lastLoginMethod", "auth.lastLoginEmail"
    const AppInfo &appInfo; // the legal links
    UrlOpener &urlOpener;
};

} // namespace lirwen
