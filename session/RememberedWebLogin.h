#pragma once
// The remembered web login: the e-mail address in stored settings, the password only in the
// platform's protected credential storage (never in settings, files or logs).
#include <functional>
#include <string>

class RememberedWebLogin {
public:
    // An empty password forgets the stored one.
    static void Remember(const std::string& email, const std::string& password);
    // "" when nothing is remembered.
    static std::string Email();
    // Delivers "" when nothing is remembered or the credential storage cannot be reached.
    static void ReadPassword(std::function<void(const std::string&)> done);
    static void Forget();
    // Logging out: every stored setting is erased except the remembered e-mail; the password
    // lives outside stored settings and stays.
    static void ClearKeepingLogin();
};
