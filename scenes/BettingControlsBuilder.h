#pragma once
// Builds the betting controls of the table view: the action row, the pre-bet row and the amount
// chooser, wired to a BettingOptions on the returned object.
class GameObject;

GameObject* BuildBettingControls(GameObject* tableView);
