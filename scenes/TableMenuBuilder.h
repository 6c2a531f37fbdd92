#pragma once
class GameObject;

// The options bar, the menu popup, the hand-history panel ("States"), the configuration panel
// and the exit question under `tableView`. The question and the menu are registered with the
// popup manager when one exists.
void BuildTableMenus(GameObject* tableView);
