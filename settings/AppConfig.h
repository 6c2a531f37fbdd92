#pragma once
// Settings of the build and of the run, from one configuration file ("key = value" lines) with
// defaults, overridable from the command line. No address is written into the game's logic.
#include <string>

struct AppConfig {
    // "" runs the embedded service in the game's own process; else "ws://HOST:PORT" or "wss://...".
    std::string serviceAddress;
    std::string backendAddress = "http://127.0.0.1:8080";
    std::string imageServerAddress = "http://127.0.0.1:8080";
    // The game's web site (its privacy policy) and the application's page in the store.
    std::string webSiteAddress = "http://127.0.0.1:8080";
    std::string storePageAddress = "http://127.0.0.1:8080";
    std::string applicationVersion = POKER_VERSION;
    // The desktop store's key seed (64 hex digits): it signs the store's receipts, and the embedded
    // back end checks them with its public key. Empty: no purchase can be checked.
    std::string storeSeed;
    // Stored settings, the picture cache and the like.
    std::string dataFolder;

    static AppConfig& Current();

    // Unknown keys and malformed lines are reported and skipped; returns false when the file
    // cannot be read.
    bool LoadFile(const std::string& path);
    // One setting by its file key ("service", "backend", "image_server", "web_site", "store_page",
    // "version", "data", "store_seed").
    bool Set(const std::string& key, const std::string& value);
};
