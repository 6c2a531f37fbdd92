#pragma once
// The desktop's picture picker: the desktop portal's file chooser over the session bus, or where
// there is none, zenity's, started as a child process with an argument vector (no shell); both
// watched from the main loop without waiting. The chosen picture is scaled to fit the request's
// size and written as PNG to the output folder, and that file's path is the answer. A desktop with
// neither answers with a failure.
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PicturePicker.h"
#include "engine/platform/PortalFileChooser.h"

class DesktopPicturePicker : public PicturePicker {
public:
    // A chosen file larger than this, or stating more pixels, is refused.
    static constexpr size_t MaxFileBytes = size_t{64} << 20;
    static constexpr size_t MaxPixels = size_t{8192} * 8192;

    // `program` is looked up in PATH unless it holds a "/"; `usePortal` off goes to it at once.
    explicit DesktopPicturePicker(std::string outputFolder, std::string program = "zenity", bool usePortal = true);
    ~DesktopPicturePicker() override;
    DesktopPicturePicker(const DesktopPicturePicker&) = delete;
    DesktopPicturePicker& operator=(const DesktopPicturePicker&) = delete;

    void Pick(const PicturePickRequest& request, Done done) override;
    void Poll() override;

private:
    void Answer(Done done, PicturePickAnswer answer);
    // Ends the open pick with `answer`.
    void End(PicturePickAnswer answer);
    void PortalAnswered(PortalFileChooser::Outcome outcome, const std::string& path);
    void StartProgram();
    void ReadOutput();
    // The chooser has ended with `status` (waitpid's).
    void Chosen(int status);
    PicturePickAnswer Prepare(const std::string& chosen) const;
    std::string FindProgram() const;

    std::string outputFolder_;
    std::string program_;
    std::unique_ptr<PortalFileChooser> portal_;
    pid_t child_ = -1;
    int output_ = -1;
    std::string chosen_;
    PicturePickRequest request_;
    Done done_;
    // Answers given outside Poll, delivered by the next one.
    std::vector<std::pair<Done, PicturePickAnswer>> ready_;
};
