#pragma once
// A picture named by resource path, tinted by colour; filled images draw only `fillAmount` of
// themselves, radially from the top (the turn ring).
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Picture.h"
#include "engine/Vector3.h"

enum class ImageFill { None, Radial360 };

class Image : public Component {
public:
    std::string sprite;  // resource path; empty draws a plain rectangle of `color`
    Color color{1.f, 1.f, 1.f, 1.f};
    ImageFill fillMethod = ImageFill::None;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    bool round = false;  // drawn as a circle (seat pictures, chips)
    bool raycastTarget = true;  // blocks pointer presses on what lies under it
    bool preserveAspect = false;  // the sprite keeps its proportions inside the rectangle
    // Shown instead of the sprite while the object is turned past 90 degrees about an axis in the
    // screen's plane (a card's back); empty shows the sprite mirrored.
    std::string backSprite;
    // The run-time picture shown, kept alive while it is; a packaged sprite set later wins.
    std::shared_ptr<const Picture> picture;

    void SetFillAmount(float amount) { fillAmount = amount < 0.f ? 0.f : (amount > 1.f ? 1.f : amount); }
    // Shows a run-time picture (nullptr shows none).
    void ShowPicture(std::shared_ptr<const Picture> shown) {
        sprite = shown ? shown->Path() : std::string();
        picture = std::move(shown);
    }
    // The run-time picture on screen now: nullptr when the sprite shown is another.
    const Picture* ShownPicture() const { return picture && sprite == picture->Path() ? picture.get() : nullptr; }
};
