#pragma once
// How tall a text comes out when drawn at layout scale in a box `width` wide, broken into lines
// as the renderer breaks it: what a scroll view's content needs to fit its text. Needs no window;
// 0 when the typeface is not installed.
class Text;

class TextMeasure {
public:
    static float Height(const Text& text, float width);
};
