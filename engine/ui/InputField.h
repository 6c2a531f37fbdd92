#pragma once
// A text entry. With the password content type the shown text is one '*' per character.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Vector3.h"

enum class InputContentType { Standard, EmailAddress, IntegerNumber, Password };

class InputField : public Component {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    bool interactable = true;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    int fontSize = 24;
    Color textColor{0.1f, 0.1f, 0.1f, 1.f};

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    InputContentType ContentType() const { return contentType_; }
    void SetContentType(InputContentType type);
    // What the field shows now; refreshed by ForceLabelUpdate and every change.
    const std::string& DisplayText() const { return display_; }
    void ForceLabelUpdate();

    bool IsFocused() const { return focused_; }
    void Focus() { focused_ = interactable && IsActiveAndEnabled(); }
    // Typed text (UTF-8) and the end of editing, from the platform's text input or a test.
    void Type(const std::string& typed);
    void Backspace();
    void EndEdit();

private:
    std::string text_;
    std::string display_;
    InputContentType contentType_ = InputContentType::Standard;
    bool focused_ = false;
};
