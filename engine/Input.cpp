/*
 * Holds the accessors that need the full GameObject type, which the header only declares.
 */
#include "engine/Input.h"

#include "engine/GameObject.h"

GameObject* Input::CurrentSelected() const { return selected_.Get(); }

void Input::SetSelected(GameObject* object) { selected_ = object; }
