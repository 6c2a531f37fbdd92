/*
 * Draws a picture for each listed avatar file that the folder lacks and saves it with libpng.
 * WriteMissing checks the name, skips files already present, takes the pixels from Draw and puts
 * the finished file in place by a rename. Draw depends on nothing but the name, so a deleted
 * picture is drawn again in the same colours.
 */
#include "backend/AvatarPictures.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {
struct Colour {
    uint8_t r, g, b;
};

// 32-bit FNV-1a, with unsigned wrap-around. The cast keeps characters above 127 from being
// sign-extended before the XOR.
uint32_t Hash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// Hue 90 at light 1.0 gives h = 1.5 and x = 0.5, hence sector 1 with {0.5, 1, 0}, which becomes
// the colour (140, 217, 64).
Colour FromHue(uint32_t hue, double light) {
    const double h = (hue % 360) / 60.0;
    const double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    // The hue's sixth of the colour wheel, and where in it.
    const double sectors[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const double* rgb = sectors[static_cast<int>(h) % 6];
    // The light must stay below about 1.17 for the result to fit a byte: at 1.15 the brightest
    // level is 249.
    const auto level = [light](double v) { return static_cast<uint8_t>(std::lround(255 * (0.25 + 0.6 * v) * light)); };
    return {level(rgb[0]), level(rgb[1]), level(rgb[2])};
}

// A plain file name of letters, digits, '-' and '_' with ".png": nothing outside the folder.
bool IsAvatarName(const std::string& file) {
    // Five characters are one letter plus ".png"; 68 allow 64 before the extension.
    if (file.size() < 5 || file.size() > 68 || !file.ends_with(".png")) return false;
    for (size_t i = 0; i + 4 < file.size(); ++i) {
        const char c = file[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return true;
}

std::vector<uint8_t> Draw(const std::string& name) {
    const uint32_t hash = Hash(name);
    const Colour disc = FromHue(hash, 1.0);
    // The quotient is the part of the hash that the disc's remainder leaves out: hash 1000 gives
    // disc hue 280 and face hue 2.
    const Colour face = FromHue(hash / 360, 1.15);
    const Colour dark{30, 30, 40};
    const double side = AvatarPictures::Side;
    const double centre = side / 2;
    // All zero, so pixels skipped outside the disc stay transparent.
    std::vector<uint8_t> pixels(AvatarPictures::Side * AvatarPictures::Side * 4, 0);
    for (unsigned y = 0; y < AvatarPictures::Side; ++y) {
        for (unsigned x = 0; x < AvatarPictures::Side; ++x) {
            // Measured from pixel centres: with a side of 128, dx runs from -63.5 to 63.5 and the
            // drawing is symmetrical.
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const double distance = std::hypot(dx, dy);
            if (distance > centre - 1) continue;
            Colour colour = disc;
            // A head and shoulders in the face colour; two eyes.
            const bool head = std::hypot(dx, dy + side * 0.1) < side * 0.2;
            const bool body = dy > side * 0.18 && std::hypot(dx, dy - side * 0.45) < side * 0.3;
            // The absolute value mirrors dx, so one test covers both eyes.
            const bool eye = std::hypot(std::fabs(dx) - side * 0.07, dy + side * 0.12) < side * 0.03;
            if (head || body) colour = face;
            if (eye) colour = dark;
            uint8_t* pixel = &pixels[(y * AvatarPictures::Side + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = 255;
        }
    }
    return pixels;
}
}  // namespace

// A bad name is only skipped and leaves ok true; a failed write or rename clears ok, and the
// remaining files are still tried.
int AvatarPictures::WriteMissing(const std::string& folder, const std::vector<std::string>& files, bool& ok) {
    ok = true;
    std::error_code error;
    fs::create_directories(folder, error);
    int written = 0;
    for (const std::string& file : files) {
        if (!IsAvatarName(file)) {
            Log::Warning("backend: the avatar file name \"", file, "\" is no plain .png name; not drawn");
            continue;
        }
        const fs::path path = fs::path(folder) / file;
        if (fs::exists(path, error)) continue;
        std::vector<uint8_t> pixels = Draw(file);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = Side;
        image.height = Side;
        image.format = PNG_FORMAT_RGBA;
        // Written under another name first, since a half-written file under the final name would
        // count as present on the next run.
        const fs::path partial = path.string() + ".part";
        if (!png_image_write_to_file(&image, partial.c_str(), 0, pixels.data(), 0, nullptr)) {
            Log::Error("backend: the avatar ", path.string(), " could not be written");
            ok = false;
            continue;
        }
        fs::rename(partial, path, error);
        if (error) {
            ok = false;
            continue;
        }
        ++written;
    }
    return written;
}
