#pragma once
// The device facilities the game uses. The platform kind is answered here and only here, so the
// phone branches of the game are real code paths that a phone build switches on.
#include <string>

enum class PlatformKind { Android, IPhone, Desktop };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
public:
    virtual ~Device() = default;

    virtual PlatformKind Kind() const = 0;
    virtual void Vibrate() = 0;
    virtual void SetKeepAwake(bool keepAwake) = 0;
    virtual void Quit() = 0;
    virtual std::string UniqueIdentifier() = 0;
    virtual std::string PlatformName() const = 0;
    virtual std::string ApplicationVersion() const = 0;
    // The address the application was opened with, or "".
    virtual std::string LaunchAddress() const = 0;
    virtual NetworkReachability Reachability() const = 0;
    virtual void OpenAddress(const std::string& address) = 0;
};
