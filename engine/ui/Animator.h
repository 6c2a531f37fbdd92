#pragma once
// Animation state machine stand-in: records the triggers the game sets, for the renderer's
// animations and for tests.
#include <string>
#include <vector>

#include "engine/Component.h"

class Animator : public Component {
public:
    void SetTrigger(const std::string& name) { triggers_.push_back(name); }
    const std::vector<std::string>& Triggers() const { return triggers_; }
    const std::string& LastTrigger() const {
        static const std::string none;
        return triggers_.empty() ? none : triggers_.back();
    }

private:
    std::vector<std::string> triggers_;
};
