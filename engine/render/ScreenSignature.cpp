/*
 * Flattens what a frame shows into a string of raw bytes, so that two frames can be compared with
 * plain string equality. Write empties the string, puts the output size first, lets DrawOrder
 * visit the shown objects, and ends with the open list. AppendObject adds one object: its address,
 * rectangle, clip, size and components. Both work through a local Writer that holds only a
 * reference to the caller's string, so the order of the calls is the order of the bytes.
 */
#include "engine/render/ScreenSignature.h"

#include <type_traits>

#include "engine/GameObject.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/DropdownList.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

namespace {
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // The assertion refuses types such as std::string, whose own bytes do not hold their contents.
    // It lets padded structs through, so those must be split into fields by the caller. A pointer
    // is written as its address and stands for identity, not for what it points to.
    template <typename T>
    void Plain(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    // The length comes first to keep neighbouring strings apart: "ab" then "c" and "a" then "bc"
    // join to the same characters, but their lengths 2, 1 and 1, 2 differ.
    void Bytes(const std::string& text) {
        Plain(text.size());
        out_.append(text);
    }
    void Colour(const Color& color) {
        Plain(color.r);
        Plain(color.g);
        Plain(color.b);
        Plain(color.a);
    }
    // Field by field: padding bytes would make equal rectangles differ.
    void Rect(const ObjectRect& rect) {
        Plain(rect.centre.x);
        Plain(rect.centre.y);
        Plain(rect.halfWidth);
        Plain(rect.halfHeight);
        Plain(rect.scaleX);
        Plain(rect.scaleY);
        Plain(rect.angle);
        // One bit per flag: mirrorX with seenFromBehind gives 1 | 4 = 5.
        Plain(static_cast<char>(rect.mirrorX | rect.mirrorY << 1 | rect.seenFromBehind << 2));
    }
    void Clip(const ClipRect& clip) {
        Plain(clip.enabled);
        // The edges of a disabled clip are left out, so changing them does not alter the
        // signature.
        if (!clip.enabled) return;
        Plain(clip.left);
        Plain(clip.top);
        Plain(clip.right);
        Plain(clip.bottom);
    }

    // Data of a disabled component is skipped, so editing it does not count as a change until it
    // is enabled. A type that matches no branch adds only its address and enabled flag.
    void Component(const ::Component* component) {
        Plain(component);
        Plain(component->Enabled());
        if (!component->Enabled()) return;
        if (const auto* image = dynamic_cast<const Image*>(component)) {
            Bytes(image->sprite);
            Bytes(image->backSprite);
            Colour(image->color);
            Plain(image->fillMethod);
            Plain(image->fillAmount);
            Plain(static_cast<char>(image->fillClockwise | image->round << 1 | image->preserveAspect << 2));
        } else if (const auto* text = dynamic_cast<const Text*>(component)) {
            Bytes(text->text);
            Colour(text->color);
            Plain(text->fontSize);
            Plain(text->bold);
            Plain(text->alignment);
        } else if (const auto* field = dynamic_cast<const InputField*>(component)) {
            // Written apart from the displayed text, so going from empty to filled counts even if
            // DisplayText returns the same string.
            Plain(field->GetText().empty());
            Bytes(field->DisplayText());
            Bytes(field->placeholder);
            Plain(field->IsFocused());
            Plain(field->fontSize);
            Colour(field->textColor);
        } else if (const auto* dropdown = dynamic_cast<const Dropdown*>(component)) {
            Bytes(dropdown->CaptionText());
            Plain(dropdown->fontSize);
            Colour(dropdown->textColor);
        } else if (const auto* outline = dynamic_cast<const Outline*>(component)) {
            Colour(outline->effectColor);
            Plain(outline->effectDistance);
        }
    }

    // A list with no current drop-down still writes a null pointer, which differs from passing no
    // list at all. The options must number at least RowCount, since they are indexed unchecked.
    void List(const DropdownList& list) {
        const Dropdown* dropdown = list.Current();
        Plain(dropdown);
        if (!dropdown) return;
        Plain(dropdown->Value());
        Plain(dropdown->fontSize);
        Colour(dropdown->textColor);
        const int rows = list.RowCount();
        Plain(rows);
        for (int i = 0; i < rows; ++i) {
            Rect(list.Row(i));
            Bytes(dropdown->options[static_cast<size_t>(i)]);
        }
    }

private:
    std::string& out_;
};
}  // namespace

void ScreenSignature::AppendObject(GameObject& object, const ObjectRect& rect, const ClipRect& clip, std::string& out) {
    Writer writer(out);
    writer.Plain(&object);
    writer.Rect(rect);
    writer.Clip(clip);
    writer.Plain(object.Width());
    writer.Plain(object.Height());
    writer.Plain(object.Components().size());
    for (const auto& component : object.Components()) writer.Component(component.get());
}

void ScreenSignature::Write(SceneManager& scenes, const DropdownList* openList, int outputWidth, int outputHeight,
                            std::string& out) {
    out.clear();
    Writer writer(out);
    writer.Plain(outputWidth);
    writer.Plain(outputHeight);
    DrawOrder::ForEach(scenes, [&out](GameObject& object, const ObjectRect& rect, const ClipRect& clip) {
        AppendObject(object, rect, clip, out);
    });
    if (openList) writer.List(*openList);
}
