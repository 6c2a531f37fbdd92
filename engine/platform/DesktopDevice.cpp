/*
 * Answers the engine's questions about the device on a Linux desktop, from the options, the list
 * of network interfaces and a small identifier file. The identifier is settled on the first
 * request and then kept in memory. Each opened address starts a child process whose pid is
 * remembered; finished ones are collected at the next opening and on destruction, without waiting
 * for those still running.
 */
#include "engine/platform/DesktopDevice.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "engine/Log.h"
#include "engine/RandomHex.h"
#include "engine/platform/PrivateFiles.h"
#include "engine/platform/WebAddress.h"

extern char** environ;

namespace {
// A missing or unreadable file gives an empty string, which UniqueIdentifier takes as no
// identifier kept yet.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}
// 32 lower-case hex digits: what RandomHex(16) makes.
bool IsIdentifier(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

DesktopDevice::DesktopDevice(Options options) : options_(std::move(options)) {}

void DesktopDevice::Vibrate() { Log::Info("device: vibrate (no vibration motor on the desktop)"); }

void DesktopDevice::SetKeepAwake(bool keepAwake) {
    if (options_.onKeepAwake) options_.onKeepAwake(keepAwake);
}

void DesktopDevice::Quit() {
    Log::Info("device: quit requested");
    if (options_.onQuit) options_.onQuit();
}

std::string DesktopDevice::UniqueIdentifier() {
    if (!identifier_.empty()) return identifier_;
    if (!options_.identifierFile.empty()) {
        identifier_ = ReadFirstLine(options_.identifierFile);
        if (!identifier_.empty() && !IsIdentifier(identifier_)) {
            Log::Warning("device: the kept device identifier is damaged; a new one is made");
            identifier_.clear();
        }
        if (identifier_.empty()) {
            identifier_ = RandomHex(16);
            // ReadFirstLine drops the line break again, so the text read back has exactly the 32
            // digits IsIdentifier asks for.
            PrivateFiles::WriteFile(options_.identifierFile, identifier_ + '\n');
        }
    }
    // Reached still empty when no file is configured; the value then lasts only as long as this
    // object.
    if (identifier_.empty()) identifier_ = RandomHex(16);
    return identifier_;
}

std::string DesktopDevice::PlatformName() const { return "LinuxPlayer"; }

NetworkReachability DesktopDevice::Reachability() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may be listed without an address, so the pointer is tested. One
        // non-loopback interface that is up is enough; no connection is tried.
        if (entry->ifa_addr && (entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK)) up = true;
    }
    freeifaddrs(list);
    // The embedded service and a service on 127.0.0.1 are reached without any network.
    return up || options_.serviceIsLocal ? NetworkReachability::ReachableViaLocalAreaNetwork
                                         : NetworkReachability::NotReachable;
}

void DesktopDevice::OpenAddress(const std::string& address) {
    if (!WebAddress::IsWebAddress(address)) {
        Log::Warning("device: refusing to open a non-web address");
        return;
    }
    ReapOpeners();
    pid_t pid = 0;
    char opener[] = "xdg-open";
    // The argument vector wants writable characters, hence the copies. No shell reads the address,
    // so characters such as & or ; in it have no special meaning.
    std::string copy = address;
    char* argv[] = {opener, copy.data(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("device: could not start xdg-open");
        return;
    }
    openers_.push_back(pid);
    Log::Info("device: opened a web address in the browser");
}

void DesktopDevice::ReapOpeners() {
    // With WNOHANG, 0 means still running and the pid stays. The pid itself means it has just been
    // collected, and -1 that there is nothing to wait for; both are removed.
    std::erase_if(openers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

DesktopDevice::~DesktopDevice() { ReapOpeners(); }
