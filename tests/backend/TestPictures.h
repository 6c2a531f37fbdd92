#pragma once
// Small pictures encoded in memory, as a client would upload them.
#include <string>

namespace TestPictures {
std::string Png(unsigned width, unsigned height);
std::string Jpeg(unsigned width, unsigned height);
std::string Base64(const std::string& bytes);
}  // namespace TestPictures
