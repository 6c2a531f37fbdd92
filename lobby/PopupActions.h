#pragma once
// Opening and closing a lobby popup by its type. Closing: the popup manager's pop-out runs on `runner` (an active
// component, usually the popup's own) and the open-popup slot is emptied at once.
#include "ui/PopupType.h"

class Component;

class PopupActions {
public:
    static void Close(Component& runner, PopupType type);
    static void Show(PopupType type);
};
