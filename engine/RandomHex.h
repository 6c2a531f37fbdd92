#pragma once
// Random text for identifiers and secrets (device ids, reconnect tokens): `bytes` bytes from the
// system's cryptographic source, written as 2 * `bytes` lowercase hex digits.
#include <cstddef>
#include <string>

std::string RandomHex(size_t bytes);
