#pragma once
// Where the picture cache keeps the picture of an address: "<folder>/<name>.png", the name being
// what follows "uploads/avatar/" in the address without its last four characters (an avatar's
// ".jpg"). An address that gives no safe name (no marker, too short, empty, or a name that could
// leave the folder or is no plain file name) is kept under a hash of the whole address instead, so
// the file always lies directly in the folder.
#include <string>
#include <string_view>

class ImageCacheFile {
public:
    static constexpr std::string_view Marker = "uploads/avatar/";

    static std::string Name(std::string_view address);
    static std::string Path(const std::string& folder, std::string_view address);
    // The name derived from the address, or "" when it is not safe.
    static std::string DerivedName(std::string_view address);
};
