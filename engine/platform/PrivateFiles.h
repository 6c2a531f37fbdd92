#pragma once
// Files and folders that only the user who runs the program may read: the data folder holds the
// stored settings (with session keys) and the device identifier.
#include <string>

class PrivateFiles {
public:
    // Creates `path` and any missing parents; the folder itself becomes 0700, and one that
    // exists with looser modes loses its group and other bits. False, with a log line, when
    // `path` cannot be made or is no folder.
    static bool CreateFolder(const std::string& path);
    // Writes `text` as the whole content of `path`, a file that only its owner reads and writes
    // (0600, also when it existed with looser modes). False, with a log line, on failure.
    static bool WriteFile(const std::string& path, const std::string& text);
};
