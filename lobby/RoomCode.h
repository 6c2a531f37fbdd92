#pragma once
// Private table codes: letters and digits drawn uniformly from the system's secure random source,
// so that a code cannot be guessed from the time it was made.
#include <string>

class RoomCode {
public:
    static constexpr const char* Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    static constexpr int PrivateTableLength = 5;

    // `length` characters of the 62-character alphabet.
    static std::string RandomString(int length);
};
