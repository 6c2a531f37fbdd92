/*
 * Fills one process-wide settings record from text. LoadFile splits each line into a key and a
 * value and hands them to Set, which maps keys to fields. A later Set replaces an earlier one, so
 * an override has to be applied after the file is loaded.
 */
#include "settings/AppConfig.h"

#include <fstream>

#include "engine/Log.h"

namespace {
std::string Trim(const std::string& text) {
    // Trimming '\r' lets files with Windows line ends load where getline leaves that character in
    // place.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}
}  // namespace

AppConfig& AppConfig::Current() {
    static AppConfig config;
    return config;
}

bool AppConfig::Set(const std::string& key, const std::string& value) {
    if (key == "service") {
        serviceAddress = value;
    } else if (key == "backend") {
        backendAddress = value;
    } else if (key == "image_server") {
        imageServerAddress = value;
    } else if (key == "web_site") {
        webSiteAddress = value;
    } else if (key == "store_page") {
        storePageAddress = value;
    } else if (key == "version") {
        applicationVersion = value;
    } else if (key == "data") {
        dataFolder = value;
    } else if (key == "store_seed") {
        storeSeed = value;
    } else {
        Log::Warning("configuration: unknown setting \"", key, "\" skipped");
        return false;
    }
    return true;
}

bool AppConfig::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Warning("configuration: cannot read ", path);
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' splits, so "version = a=b" gives the value "a=b". A '#' counts as a
        // comment only at the start of a line; after a value it is part of it.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            Log::Warning("configuration: line ", number, " of ", path, " is not \"key = value\"");
            continue;
        }
        Set(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return true;
}
