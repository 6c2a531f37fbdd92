#pragma once
// Where the game's typeface lies: DejaVu Sans (fonts-dejavu-core), which has the rupee sign and
// the card suits.
#include <string>

class FontFiles {
public:
    // The font file's path, or "" when the typeface is not installed.
    static std::string Find(bool bold);
    // The font file's bytes (fonts open from memory at every size without reading the file
    // again), or "" when the typeface is not installed.
    static std::string Read(bool bold);
};
