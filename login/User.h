#pragma once
// The record the Google sign-in plug-in reports, as JSON with these keys in this order.
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

struct User {
    std::string id;
    bool status = false;
    std::string event_name;
    std::string error;
    std::string email;
    std::string displayName;
    std::string givenName;
    std::string familyName;
    std::string photoUrl;
    std::string expirationTime;
    std::string obfuscatedIdentifier;
    std::vector<std::string> grantedScopes;

    std::string toJson() const { return Json::Write(*this); }

    JSON_RECORD(User, id, status, event_name, error, email, displayName, givenName, familyName, photoUrl,
                expirationTime, obfuscatedIdentifier, grantedScopes)
};
