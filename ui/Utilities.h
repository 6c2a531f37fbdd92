#pragma once
// Amount and score texts shown by the screens, two button helpers, and plain picture downloads.
// Static and stateless: any screen may call them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Decimal.h"

class GameObject;
class Image;
class Picture;

class Utilities {
public:
    // Western short form (" K", " M", " B") for the lobby's chip counts, chosen by the number of
    // characters before the decimal point; three or fewer come back as the plain text.
    static std::string GetCoinsInWord(const Decimal& amount);

    // "₹" and the amount rounded to two decimals (ties to even), with no grouping or short form.
    static std::string FormatAmount(const Decimal& val);
    // The text read as a number ("1,250.50") first; a text that is no number is logged and shows "₹0".
    static std::string FormatAmount(std::string_view val);

    // Whole number with comma thousands separators; fractions go to the nearest integer, ties to
    // even. A text or double that is no finite number in range is logged and shows "0".
    static std::string FormatScore(int32_t score);
    static std::string FormatScore(int64_t score);
    static std::string FormatScore(double score);
    static std::string FormatScore(const Decimal& score);
    static std::string FormatScore(std::string_view score);

    // The click sound every button press plays first.
    static void PlayButtonClick();
    // Opens the application's store page (a setting) in the system browser.
    static void RateAndLikeApp();
    // Shows the on-face (first child) and hides the off-face (second child) when `_value` is
    // true, the reverse when false.
    static void SetOnOffButton(GameObject* _Button, bool _value);

    // Plain picture downloads, not cached (the cache is LoadImage's). Only http and https
    // addresses are fetched; an answer other than 2xx, larger than MaxPictureBytes or that is no
    // PNG or JPEG brings no picture. What arrives for an image destroyed meanwhile is dropped.
    static constexpr size_t MaxPictureBytes = size_t{8} << 20;
    // Shows the whole picture in `image`; an empty address does nothing.
    static void SetImageFromURL(const std::string& address, Image* image);
    using PictureArrived = std::function<void(std::shared_ptr<const Picture> picture, const std::string& address)>;
    using PictureFailed = std::function<void(const std::string& reason)>;
    // `success(picture, address)`, or `failure("url not correct")` for an empty or non-web
    // address, `failure("texture not loaded")` when no picture comes.
    static void DownloadTexture2DWithURL(const std::string& address, PictureArrived success, PictureFailed failure);
    // Shows the 150 x 150 pixel square at the picture's lower-left corner in both images; a
    // smaller picture is not shown.
    static void DownloadProfile(const std::string& address, Image* profile, Image* settings);
    static constexpr int ProfileSquare = 150;
};
