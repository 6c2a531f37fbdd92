/*
 * Checks the desktop picture picker with a shell script in place of the real file chooser, started
 * as a true child process. The script records its arguments and then prints a path, exits with a
 * status or hangs, and the test polls the picker until the callback has brought a path or a
 * failure text. All files live in a temporary folder owned by the fixture, and each Chooser call
 * overwrites the same script.
 */
#include "engine/platform/DesktopPicturePicker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/Picture.h"
#include "tests/support/ScopedTempDir.h"

namespace {
struct DesktopPicturePickerTest : ::testing::Test {
    // A stand-in for zenity: a script that logs its arguments one a line, then runs `body`.
    std::string Chooser(const std::string& body) {
        const std::string script = folder.File("chooser");
        // The temporary stream closes the script at the end of this statement. That has to come
        // before the picker starts it, since Linux refuses to execute a file that is still open
        // for writing.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << folder.File("args")
                              << "\n"
                              << body << "\n";
        ::chmod(script.c_str(), 0700);
        return script;
    }
    // Picks and polls until the answer comes, for at most five seconds (a real child process).
    std::optional<PicturePickAnswer> PickWith(DesktopPicturePicker& picker, PicturePickRequest request = {}) {
        std::optional<PicturePickAnswer> answer;
        int calls = 0;
        picker.Pick(request, [&](const PicturePickAnswer& given) {
            answer = given;
            ++calls;
        });
        EXPECT_FALSE(answer);  // never from inside Pick
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!answer && std::chrono::steady_clock::now() < end) {
            picker.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The extra polls would bring out a second callback. The count may also be 0, when the
        // wait ran out, which callers notice by the empty answer.
        for (int i = 0; i < 5; ++i) picker.Poll();
        EXPECT_LE(calls, 1);
        return answer;
    }
    std::string Args() {
        std::ifstream in(folder.File("args"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ScopedTempDir folder;
};
}  // namespace

TEST_F(DesktopPicturePickerTest, ChosenPictureIsWrittenScaledToTheOutputFileAndItsPathAnswered) {
    // The space in the name shows that the whole output line is taken as the path, not just its
    // first word.
    const std::string photo = folder.File("holiday photo.jpg");
    std::ofstream(photo, std::ios::binary) << *Picture::Filled(2048, 1536, 0xFF808080)->EncodeJpeg();
    DesktopPicturePicker picker(folder.File("data"), Chooser("echo '" + photo + "'"), false);
    const auto answer = PickWith(picker);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->failure, "");
    EXPECT_EQ(answer->path, folder.File("data") + "/sPiker.png");
    std::ifstream in(answer->path, std::ios::binary);
    auto written = Picture::Decode(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(written);
    // 2048 x 1536 is halved to 1024 x 768, so the 4:3 shape is kept.
    EXPECT_EQ(written->Width(), 1024);
    EXPECT_EQ(written->Height(), 768);
    // The title travels as one argument, untouched by any shell.
    EXPECT_EQ(Args(),
              "--file-selection\n--title=Pick Image\n--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG\n");
}

TEST_F(DesktopPicturePickerTest, TitleWithShellCharactersIsOnlyText) {
    DesktopPicturePicker picker(folder.File("data"), Chooser("exit 1"), false);
    PicturePickRequest request;
    // If a shell ever parsed the title, the touch command would create the file "ran", whose
    // absence is checked below.
    request.title = "$(touch " + folder.File("ran") + "); `id`";
    ASSERT_TRUE(PickWith(picker, request));
    EXPECT_NE(Args().find("--title=$(touch"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.File("ran")));
}

TEST_F(DesktopPicturePickerTest, EveryWayOfNotChoosingAPictureIsAFailure) {
    // The name ends in .png but the content is text, so the picker has to judge by the bytes.
    std::ofstream(folder.File("notes.png")) << "not a picture";
    // Exit status 1 means that the user chose nothing; another status, or death by a signal,
    // counts as a broken chooser. /dev/zero can be opened but never ends, so reading it to the end
    // would hang.
    const std::pair<std::string, std::string> cases[] = {
        {"exit 1", "no picture was chosen"},
        {"exit 5", "the file chooser failed"},
        {"kill -9 $$", "the file chooser failed"},
        {"echo " + folder.File("none.png"), "the chosen file cannot be read"},
        {"echo " + folder.File("notes.png"), "the chosen file is no PNG or JPEG picture"},
        {"echo /dev/zero", "the chosen file cannot be read"},
    };
    for (const auto& [body, failure] : cases) {
        DesktopPicturePicker picker(folder.File("data"), Chooser(body), false);
        const auto answer = PickWith(picker);
        ASSERT_TRUE(answer) << body;
        EXPECT_EQ(answer->failure, failure) << body;
        EXPECT_EQ(answer->path, "") << body;
    }
    DesktopPicturePicker missing(folder.File("data"), folder.File("no-such-chooser"), false);
    const auto answer = PickWith(missing);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->failure.find("not installed"), std::string::npos);
}

TEST_F(DesktopPicturePickerTest, SecondPickWhileOneIsOpenFailsAndClosingEndsTheChooser) {
    auto chooserPid = [&] {
        std::ifstream in(folder.File("pid"));
        // The shell creates the file before echo has written to it, so a failed read gives 0,
        // meaning not yet known.
        pid_t pid = 0;
        return (in >> pid) ? pid : 0;
    };
    pid_t pid = 0;
    {
        // exec puts sleep in the place of the shell under the same process id, so the recorded id
        // is that of the process still running when the picker is destroyed.
        DesktopPicturePicker picker(folder.File("data"), Chooser("echo $$ > " + folder.File("pid") + "; exec sleep 30"),
                                    false);
        bool firstCalled = false;
        std::optional<PicturePickAnswer> second;
        picker.Pick({}, [&](const PicturePickAnswer&) { firstCalled = true; });
        picker.Pick({}, [&](const PicturePickAnswer& answer) { second = answer; });
        picker.Poll();
        // The refusal arrives with the first Poll, while the first chooser stays open and its
        // callback silent.
        ASSERT_TRUE(second);
        EXPECT_EQ(second->failure, "a picture is being picked already");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((pid = chooserPid()) == 0 && std::chrono::steady_clock::now() < end) {
            picker.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(firstCalled);
    }
    // The destructor ended and reaped the chooser: no process is left behind.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that was
    // not waited for would still exist, so this checks the reaping too. The id must be above 0,
    // because 0 would address the test's own process group.
    EXPECT_NE(::kill(pid, 0), 0);
}
