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
        std::string machineIdFile = "/etc/machine-id";  // the machine's own identifier, used when present
        std::string identifierFile;  // where a generated identifier is kept when the machine has none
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
