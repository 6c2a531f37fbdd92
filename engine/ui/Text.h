/*
 * Plain settings for a piece of text: public fields without a change event, so readers must look
 * at them again.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Vector3.h"

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Color color{1.f, 1.f, 1.f, 1.f};
    int fontSize = 24;
    bool bold = false;
    TextAlignment alignment = TextAlignment::Center;
};
