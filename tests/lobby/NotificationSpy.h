/*
 * A test calls Listen, acts, and then reads the payloads in the order they were posted.
 */
#pragma once
// Hears one notification name and keeps what came with each post.
#include <any>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "ui/NotificationCenter.h"

class NotificationSpy : public Component {
public:
    std::vector<std::any> heard;

    // Call it before the action under test: heard starts empty and grows only through Heard.
    static NotificationSpy* Listen(const std::string& name) {
        auto* spy = GameObject::Create("Spy " + name)->AddComponent<NotificationSpy>();
        NotificationCenter::DefaultCenter().AddObserver(spy, &NotificationSpy::Heard, name);
        return spy;
    }
    void Heard(const Notification& notification) { heard.push_back(notification.data); }
};
