/*
 * Makes a uniquely named folder on construction and deletes the whole tree on destruction.
 */
#include "tests/support/ScopedTempDir.h"

#include <stdlib.h>

#include <stdexcept>

ScopedTempDir::ScopedTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "poker-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern, so path_ is set afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
