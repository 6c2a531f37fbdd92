#pragma once
// The pictures alive now, by the sprite path they are shown by, for the renderer to draw; and who
// must hear when one goes (the renderer drops its texture). Main loop only.
#include <functional>
#include <string>
#include <string_view>

class Picture;

class PictureRegistry {
public:
    // Every run-time picture's path starts so; no packaged resource's does.
    static constexpr std::string_view PathPrefix = "picture:";

    static const Picture* Find(std::string_view path);
    static size_t Count();

    using ListenerId = int;
    // `released` hears the path of every picture that goes, until it is removed.
    static ListenerId AddReleaseListener(std::function<void(const std::string&)> released);
    static void RemoveReleaseListener(ListenerId id);

private:
    friend class Picture;
    static void Add(const std::string& path, const Picture* picture);
    static void Remove(const std::string& path);
};
