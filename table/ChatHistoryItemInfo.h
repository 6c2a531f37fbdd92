#pragma once
// One line of the chat history: the message and the sender's picture.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ChatHistoryItemInfo : public Component {
public:
    Ref<Text> msg;
    Ref<Image> image;
};
