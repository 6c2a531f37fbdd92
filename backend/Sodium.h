#pragma once
// libsodium, started once before its first use. A process where it cannot start (no secure random
// source) stops there: it could only hand out guessable keys.
class Sodium {
public:
    static void Require();
};
