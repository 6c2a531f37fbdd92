/*
 * Lets the user choose a picture and turns it into a PNG in the output folder. Pick opens the
 * portal's chooser, or starts a program when there is no portal; Poll watches either one and later
 * delivers the answer. Both paths meet in Prepare, which reads, scales and writes the picture, and
 * in End, which closes the pick and queues its answer. done_ marks a pick as open, so there is one
 * at a time, and request_ belongs to it.
 */
#include "engine/platform/DesktopPicturePicker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Picture.h"

extern char** environ;

namespace {
constexpr size_t MaxOutputBytes = 64 * 1024;
}

DesktopPicturePicker::DesktopPicturePicker(std::string outputFolder, std::string program, bool usePortal)
    : outputFolder_(std::move(outputFolder)),
      program_(std::move(program)),
      portal_(usePortal ? std::make_unique<PortalFileChooser>() : nullptr) {}

// The chooser is told to stop and then waited for, so neither its window nor an uncollected
// process is left behind. An open pick is dropped unanswered.
DesktopPicturePicker::~DesktopPicturePicker() {
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
}

// Searches the folders of PATH in order, skipping empty entries, with a fixed list when PATH is
// unset. An empty result means that no executable was found.
std::string DesktopPicturePicker::FindProgram() const {
    if (program_.find('/') != std::string::npos) return ::access(program_.c_str(), X_OK) == 0 ? program_ : "";
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program_;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

void DesktopPicturePicker::Answer(Done done, PicturePickAnswer answer) {
    ready_.emplace_back(std::move(done), std::move(answer));
}

void DesktopPicturePicker::End(PicturePickAnswer answer) {
    Done done = std::move(done_);
    // Cleared explicitly because a moved-from std::function need not be empty, and a leftover
    // value would make Pick refuse every later request.
    done_ = nullptr;
    Answer(std::move(done), std::move(answer));
}

void DesktopPicturePicker::Pick(const PicturePickRequest& request, Done done) {
    // The refusal goes only to the new caller; the open pick keeps its request and callback.
    if (done_) return Answer(std::move(done), {"", "a picture is being picked already", nullptr});
    request_ = request;
    done_ = std::move(done);
    if (!portal_) return StartProgram();
    portal_->Choose(request.title, [this](PortalFileChooser::Outcome outcome, const std::string& path) {
        PortalAnswered(outcome, path);
    });
}

void DesktopPicturePicker::PortalAnswered(PortalFileChooser::Outcome outcome, const std::string& path) {
    switch (outcome) {
        case PortalFileChooser::Outcome::Chosen: return End(Prepare(path));
        case PortalFileChooser::Outcome::Cancelled: return End({"", "no picture was chosen", nullptr});
        case PortalFileChooser::Outcome::Failed: return End({"", "the file chooser failed", nullptr});
        // Only a missing portal leads to the program. After a cancel or a failure, a second
        // chooser would ask the user again.
        case PortalFileChooser::Outcome::Unavailable: return StartProgram();
    }
}

void DesktopPicturePicker::StartProgram() {
    const std::string program = FindProgram();
    if (program.empty()) return End({"", "no file chooser: " + program_ + " is not installed", nullptr});

    int pipe[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made onto descriptor 1 below
    // does not carry that flag and becomes its standard output.
    if (::pipe2(pipe, O_CLOEXEC) != 0) return End({"", "cannot start the file chooser", nullptr});
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string title = "--title=" + request_.title;
    const std::string filter = "--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG";
    // The pointers lead into the local strings above, which must live until posix_spawn returns.
    // Each option is one argument, so spaces in the title need no quoting.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--file-selection"),
                            const_cast<char*>(title.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = -1;
    // posix_spawn returns the error number itself, which is why strerror below gets `started` and
    // not errno.
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (started != 0) {
        ::close(pipe[0]);
        Log::Warning("picture picker: cannot start ", program, ": ", std::strerror(started));
        return End({"", "cannot start the file chooser", nullptr});
    }
    child_ = child;
    output_ = pipe[0];
    chosen_.clear();
}

// Ends when the non-blocking pipe has nothing more for now or is closed. Output past the limit is
// still read but thrown away, so the child never stalls on a full pipe. The limit is tested before
// each append, so the text may pass it by up to one buffer.
void DesktopPicturePicker::ReadOutput() {
    char buffer[4096];
    for (ssize_t got; output_ >= 0 && (got = ::read(output_, buffer, sizeof buffer)) > 0;) {
        if (chosen_.size() < MaxOutputBytes) chosen_.append(buffer, static_cast<size_t>(got));
    }
}

void DesktopPicturePicker::Poll() {
    if (portal_) portal_->Poll();
    if (child_ > 0) {
        ReadOutput();
        int status = 0;
        const pid_t ended = ::waitpid(child_, &status, WNOHANG);
        // 0 means the child still runs. An error other than EINTR means its status cannot be had,
        // so the pick ends as failed instead of being polled forever.
        if (ended == child_ || (ended < 0 && errno != EINTR)) {
            const bool exited = ended == child_;
            // Reads what the child wrote between the first read and its exit; without this the
            // path could be lost.
            ReadOutput();
            ::close(output_);
            output_ = -1;
            child_ = -1;
            Chosen(exited ? status : -1);
        }
    }
    // Taken after the chooser checks, so a pick that ended just now is answered in this same call.
    // Moving the list out lets a callback call Pick; an answer queued by that waits for the next
    // Poll.
    auto ready = std::move(ready_);
    ready_.clear();
    for (auto& [done, answer] : ready) {
        if (done) done(answer);
    }
}

void DesktopPicturePicker::Chosen(int status) {
    // The exit code has a meaning only if the child exited normally, so a signal or a lost status
    // is sorted out first.
    if (status < 0 || !WIFEXITED(status)) return End({"", "the file chooser failed", nullptr});
    // zenity exits with 1 when the user cancels or closes the dialog.
    if (WEXITSTATUS(status) == 1) return End({"", "no picture was chosen", nullptr});
    if (WEXITSTATUS(status) != 0) return End({"", "the file chooser failed", nullptr});
    std::string chosen = chosen_;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    End(Prepare(chosen));
}

PicturePickAnswer DesktopPicturePicker::Prepare(const std::string& chosen) const {
    std::error_code error;
    if (chosen.empty() || !std::filesystem::is_regular_file(chosen, error))
        return {"", "the chosen file cannot be read", nullptr};
    // The size is tested before the file is read, so an oversized file is never loaded into
    // memory.
    const auto size = std::filesystem::file_size(chosen, error);
    if (error || size > MaxFileBytes) return {"", "the chosen file is too large", nullptr};
    std::ifstream in(chosen, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = Picture::Decode(bytes, MaxPixels);
    // A failed step leaves null for the next one, so decoding, scaling and encoding failures all
    // end in the one test of `png`.
    auto fitted = picture ? picture->FitWithin(request_.maxSize) : nullptr;
    const auto png = fitted ? fitted->EncodePng() : std::nullopt;
    if (!png) return {"", "the chosen file is no PNG or JPEG picture", nullptr};
    const std::string& name = request_.outputFileName;
    // The name becomes part of a path: without a slash or \"..\" the result stays directly inside
    // the output folder. A name such as a..b is refused too.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        return {"", "no output file name", nullptr};
    }
    std::filesystem::create_directories(outputFolder_, error);
    const std::string output = outputFolder_ + "/" + name + ".png";
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(png->data(), static_cast<std::streamsize>(png->size()));
    // Closing flushes the last bytes, so a full disk shows in the stream's state before it is
    // tested. A folder that could not be created shows there as well, as the file then fails to
    // open.
    out.close();
    if (!out) return {"", "the picture cannot be written", nullptr};
    return {output, "", nullptr};
}
