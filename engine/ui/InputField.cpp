/*
 * Edits UTF-8 text by whole characters. Type and Backspace only build the new text and pass it to
 * SetText, which applies the limit, refreshes the shown text and fires onValueChanged if anything
 * changed.
 */
#include "engine/ui/InputField.h"

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char byte : text) count += IsContinuation(byte) ? 0 : 1;
    return count;
}

// Cuts to at most `limit` characters without splitting one.
std::string Limit(const std::string& text, int limit) {
    if (limit <= 0) return text;
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The count rises only on a character's first byte: with limit 2 the cut falls just before
        // the third character.
        if (!IsContinuation(static_cast<unsigned char>(text[i])) && count++ == static_cast<size_t>(limit)) {
            return text.substr(0, i);
        }
    }
    return text;
}
}  // namespace

void InputField::SetText(const std::string& text) {
    std::string limited = Limit(text, characterLimit);
    if (limited == text_) return;
    text_ = std::move(limited);
    // Comes before the event, so that a handler reading DisplayText sees the new text.
    ForceLabelUpdate();
    onValueChanged.Invoke(text_);
}

void InputField::SetContentType(InputContentType type) {
    contentType_ = type;
    ForceLabelUpdate();
}

void InputField::ForceLabelUpdate() {
    display_ = contentType_ == InputContentType::Password ? std::string(CharacterCount(text_), '*') : text_;
}

void InputField::Type(const std::string& typed) {
    if (!focused_ || !interactable) return;
    SetText(text_ + typed);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    // Walks back from the last byte to the one that starts its character, so a character of
    // several bytes goes whole.
    size_t cut = text_.size() - 1;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text_[cut]))) --cut;
    SetText(text_.substr(0, cut));
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared first, so that a handler calling EndEdit again does not fire the event twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}
