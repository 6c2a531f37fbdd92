#pragma once
class GameObject;

// The chat panel ("ChatPopUp": message panel, emoji panel, history), the table's chat and emoji
// buttons and the screen-wide catcher that closes an open panel, all under `tableView`.
void BuildChatPanels(GameObject* tableView);
