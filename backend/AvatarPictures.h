#pragma once
// The catalogue's avatar pictures as files the back end serves: each one the catalogue names and
// the folder lacks is drawn (a coloured disc with a face, its colours from the file name) and
// written as a PNG. Pictures already there, the operator's own, are kept.
#include <string>
#include <vector>

class AvatarPictures {
public:
    static constexpr unsigned Side = 128;

    // How many were written; false in `ok` when one could not be.
    static int WriteMissing(const std::string& folder, const std::vector<std::string>& files, bool& ok);
};
