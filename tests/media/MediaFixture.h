/*
 * Points the global configuration at a temporary folder for the length of one test and then puts
 * the saved one back, and offers helpers that make pictures and images and fetch the newest
 * request.
 */
#pragma once
// A headless engine with the data folder in a fresh temporary folder, and pictures to serve.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Picture.h"
#include "engine/ui/Image.h"
#include "settings/AppConfig.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScopedTempDir.h"

struct MediaFixture : ::testing::Test {
    MediaFixture() : savedConfig(AppConfig::Current()) { AppConfig::Current().dataFolder = data.Path().string(); }
    ~MediaFixture() override { AppConfig::Current() = savedConfig; }

    static std::string PngOf(int width, int height, uint32_t argb = 0x80FF0000) {
        return *Picture::Filled(width, height, argb)->EncodePng();
    }
    Image* MakeImage(const std::string& name) { return GameObject::Create(name)->AddComponent<Image>(); }
    // Needs at least one request to have been sent, since back() on an empty container is
    // undefined.
    const FakeHttpClient::Sent& LastRequest() { return driver.Http().Requests().back(); }

    // Order matters here: the configuration is copied before the constructor body changes it, and
    // `data` is declared before `driver`, so the folder outlasts the engine.
    AppConfig savedConfig;
    ScopedTempDir data;
    HeadlessDriver driver;
};
