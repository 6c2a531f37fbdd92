#pragma once
// One encoded frame on its way out, read-only and shared by every queue it is sent on: an event
// for a hundred players is one buffer, not a hundred copies.
#include <memory>
#include <string>

using SharedFrame = std::shared_ptr<const std::string>;

inline SharedFrame MakeSharedFrame(std::string text) { return std::make_shared<const std::string>(std::move(text)); }
