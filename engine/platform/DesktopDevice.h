#pragma once
// The desktop answers as neither phone: no vibration motor, the browser opened through xdg-open.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/platform/Device.h"

class DesktopDevice : public Device {
public:
    struct Options {
        std::string applicationVersion;
        std::string launchAddress;
        // Where the device identifier is kept: a random 128-bit value made on first use. The
        // machine's own id is not used, so the back end cannot link the game to other programs.
        std::string identifierFile;
        std::function<void()> onQuit;
        std::function<void(bool)> onKeepAwake;
        bool serviceIsLocal = false;  // embedded or loopback service: reachable without a network
    };

    explicit DesktopDevice(Options options);
    ~DesktopDevice() override;

    PlatformKind Kind() const override { return PlatformKind::Desktop; }
    void Vibrate() override;
    void SetKeepAwake(bool keepAwake) override;
    void Quit() override;
    std::string UniqueIdentifier() override;
    std::string PlatformName() const override;
    std::string ApplicationVersion() const override { return options_.applicationVersion; }
    std::string LaunchAddress() const override { return options_.launchAddress; }
    NetworkReachability Reachability() const override;
    void OpenAddress(const std::string& address) override;

private:
    void ReapOpeners();

    Options options_;
    std::vector<pid_t> openers_;
    std::string identifier_;
};
