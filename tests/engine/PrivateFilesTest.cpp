/*
 * Checks on the real file system that private folders and files get owner-only modes, whether they
 * are new or already exist with wider ones, and that failures are logged as errors. The last test
 * does the same for the desktop device's identifier file and checks that the identifier survives
 * from one device object to the next.
 */
#include "engine/platform/PrivateFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/platform/DesktopDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTempDir.h"

namespace {
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask removes the file type but keeps the setuid, setgid and sticky bits, so one of those
    // set by mistake would fail the comparison too.
    return status.st_mode & 07777;
}

std::string Content(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The modes are the program's own, whatever the umask lets through.
struct PrivateFilesTest : ::testing::Test {
    // A strict umask would hide mistakes: under 077, a folder asked for with 0777 still comes out
    // as 0700. The mask belongs to the whole process, so TearDown has to put the old one back.
    void SetUp() override { previousMask = ::umask(0); }
    void TearDown() override { ::umask(previousMask); }
    ScopedTempDir temp;
    mode_t previousMask = 0;
};

TEST_F(PrivateFilesTest, AFolderIsMadeOrTightenedToItsOwnerOnly) {
    const struct {
        const char* name;
        int existingMode;  // -1: the folder does not exist yet
        mode_t mode;
    } cases[] = {
        {"new", -1, 0700},
        {"new-with/missing/parents", -1, 0700},
        {"open to all", 0777, 0700},
        {"readable by others", 0755, 0700},
        {"group only", 0750, 0700},
        {"already private", 0700, 0700},
        {"owner without write keeps that", 0555, 0500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp.File(c.name);
        if (c.existingMode >= 0) {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        EXPECT_TRUE(PrivateFiles::CreateFolder(path));
        EXPECT_EQ(ModeOf(path), c.mode);
    }
}

TEST_F(PrivateFilesTest, AFolderThatCannotBeMadeIsReported) {
    // A plain file stands where the folder should go, and after that where a parent folder would
    // be needed.
    std::ofstream(temp.File("file")) << "x";
    LogCapture log;
    EXPECT_FALSE(PrivateFiles::CreateFolder(temp.File("file")));
    EXPECT_TRUE(log.Contains("not a folder", LogLevel::Error));
    EXPECT_FALSE(PrivateFiles::CreateFolder(temp.File("file/below")));
    EXPECT_TRUE(log.Contains("cannot create it", LogLevel::Error));
}

TEST_F(PrivateFilesTest, AFileIsWrittenForItsOwnerOnly) {
    const std::string path = temp.File("id");
    EXPECT_TRUE(PrivateFiles::WriteFile(path, "first\n"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Content(path), "first\n");

    // The file is opened up to others first, so the second write has to tighten it again. "2" is
    // shorter than the old text, so anything left of that would show as well.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(PrivateFiles::WriteFile(path, "2"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Content(path), "2");

    LogCapture log;
    EXPECT_FALSE(PrivateFiles::WriteFile(temp.File("missing/id"), "x"));
    EXPECT_TRUE(log.Contains("cannot open it", LogLevel::Error));
}

TEST_F(PrivateFilesTest, TheDesktopDeviceKeepsAGeneratedIdentifierPrivately) {
    DesktopDevice::Options options;
    options.identifierFile = temp.File("device-id");
    const std::string identifier = DesktopDevice(options).UniqueIdentifier();
    EXPECT_EQ(identifier.size(), 32u);
    EXPECT_EQ(identifier.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ModeOf(options.identifierFile), 0600u);
    EXPECT_EQ(Content(options.identifierFile), identifier + "\n");
    // Each device is a new temporary object, so the same identifier can only have come from the
    // file.
    EXPECT_EQ(DesktopDevice(options).UniqueIdentifier(), identifier);

    // A damaged file gets a new identifier; another data folder another one.
    std::ofstream(options.identifierFile) << "not-an-identifier\n";
    const std::string renewed = DesktopDevice(options).UniqueIdentifier();
    EXPECT_EQ(renewed.size(), 32u);
    EXPECT_NE(renewed, identifier);
    EXPECT_EQ(Content(options.identifierFile), renewed + "\n");
    options.identifierFile = temp.File("other-id");
    EXPECT_NE(DesktopDevice(options).UniqueIdentifier(), renewed);
}
}  // namespace
