#pragma once
// Everything the renderer reads to draw a frame, written out in drawing order: which objects are
// shown with their rectangles and clips, and each drawn component's data (pictures, colours,
// fills, texts, fields, drop-downs, outlines), the open drop-down list and the output size. Two
// equal signatures draw the same pixels, so a frame whose signature equals the last presented one
// need not be drawn. Kept exact (the bytes, not a hash of them) so no change can go unnoticed.
// Whatever the renderer comes to read of an object or component must be written here too.
#include <string>

#include "engine/render/DrawOrder.h"

class DropdownList;
class GameObject;
class SceneManager;

class ScreenSignature {
public:
    // Writes the signature of what `scenes` shows now into `out`, replacing what it held.
    static void Write(SceneManager& scenes, const DropdownList* openList, int outputWidth, int outputHeight,
                      std::string& out);
    // Appends the part of one shown object (as DrawOrder visits it) to `out`.
    static void AppendObject(GameObject& object, const ObjectRect& rect, const ClipRect& clip, std::string& out);
};
