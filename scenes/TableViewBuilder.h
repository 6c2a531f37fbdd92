#pragma once
class GameObject;

// The whole table view at 1280 x 720 under `parent`, with its GamePlay on the returned object
// ("TableView") and every element wired into it. Built switched off: the lobby switches it on to
// enter a table. scenes/README.md lists the paths of its elements.
GameObject* BuildTableView(GameObject* parent);
