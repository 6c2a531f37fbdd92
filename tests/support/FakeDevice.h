/*
 * The test and the game meet in plain public fields. Query methods return a field as it stands at
 * the moment of the call, so a test can change an answer midway, and action methods only write to
 * their own fields.
 */
#pragma once
// Device test double: records what the game asked of the device; answers are set by the test.
#include <string>
#include <vector>

#include "engine/platform/Device.h"

class FakeDevice : public Device {
public:
    PlatformKind kind = PlatformKind::Desktop;
    std::string identifier = "test-device-id";
    std::string platformName = "TestPlatform";
    std::string applicationVersion = "1.0.0";
    std::string launchAddress;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    // Nothing here resets these records, so a test of one step compares the values before and
    // after it. `keepAwake` holds just the last value set.
    int vibrations = 0;
    bool keepAwake = false;
    int quits = 0;
    std::vector<std::string> openedAddresses;

    PlatformKind Kind() const override { return kind; }
    void Vibrate() override { ++vibrations; }
    void SetKeepAwake(bool value) override { keepAwake = value; }
    void Quit() override { ++quits; }
    std::string UniqueIdentifier() override { return identifier; }
    std::string PlatformName() const override { return platformName; }
    std::string ApplicationVersion() const override { return applicationVersion; }
    std::string LaunchAddress() const override { return launchAddress; }
    NetworkReachability Reachability() const override { return reachability; }
    void OpenAddress(const std::string& address) override { openedAddresses.push_back(address); }
};
