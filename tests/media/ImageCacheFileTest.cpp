/*
 * Checks how a picture address becomes a file name in the cache folder. An address with a usable
 * part after "uploads/avatar/" keeps that part less its last four characters, and the others fall
 * back to "url-" and a hash. Path then adds the folder and ".png".
 */
#include "media/ImageCacheFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

TEST(ImageCacheFileTest, AvatarAddressesGiveTheNameAfterTheMarker) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://h/uploads/avatar/x.png", "x"},
        {"https://h/uploads/avatar/abc123.jpg", "abc123"},
        {"http://h:8080/img/uploads/avatar/p_7-b.jpeg", "p_7-b."},  // the last four characters go, whatever they are
    };
    for (const auto& [address, name] : cases) {
        EXPECT_EQ(ImageCacheFile::Name(address), name) << address;
        EXPECT_EQ(ImageCacheFile::Path("/data/Image_Cache", address), "/data/Image_Cache/" + name + ".png") << address;
    }
}

TEST(ImageCacheFileTest, AddressesWithNoSafeNameAreKeptUnderAHashInsideTheFolder) {
    // What counts is the name left after four characters are dropped: "...png" leaves "..". The
    // address with a zero byte is given its length, 32, because a plain literal would end at that
    // byte.
    const std::string hostile[] = {
        "https://h/uploads/avatar/../../../etc/passwd.png",
        "https://h/uploads/avatar/..\\..\\x.png",
        "https://h/uploads/avatar/a/b.png",
        "https://h/uploads/avatar/...png",
        "https://h/uploads/avatar/.png",  // empty name
        "https://h/uploads/avatar/ab",    // shorter than the four characters it drops
        "uploads/avatar/",
        "x",
        "",
        "https://h/avatars/x.png",  // no marker
        "https://h/uploads/avatar/a\nb.png",
        std::string("https://h/uploads/avatar/a\0b.png", 32),
        "https://h/uploads/avatar/" + std::string(300, 'n') + ".png",
    };
    const std::filesystem::path folder = "/data/Image_Cache";
    std::set<std::string> names;
    for (const auto& address : hostile) {
        const std::string name = ImageCacheFile::Name(address);
        EXPECT_TRUE(name.starts_with("url-")) << address;
        EXPECT_EQ(name.size(), 4u + 32u) << address;
        const std::filesystem::path file = ImageCacheFile::Path(folder.string(), address);
        // A separator left in the name would change the parent folder and fail here.
        EXPECT_EQ(file.parent_path(), folder) << address;
        EXPECT_EQ(file.filename().string(), name + ".png") << address;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(hostile));  // one file per address
    // The same address must give the same name again, or a cached picture would not be found.
    EXPECT_EQ(ImageCacheFile::Name("https://h/a.png"), ImageCacheFile::Name("https://h/a.png"));
}
