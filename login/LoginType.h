#pragma once
// How a player signs in.
enum class LoginType { NONE = 0, FACEBOOK = 1, GUEST = 2, WEB = 3 };
