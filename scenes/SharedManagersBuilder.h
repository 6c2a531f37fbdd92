#pragma once
// The managers every screen relies on, kept across scene changes: the popup manager with its
// popups (each an inactive object whose first child is the panel the pop animation scales) and
// the sound manager with its button click.
class GamePopup;
class GameSoundManger;

GamePopup* BuildGamePopup();
GameSoundManger* BuildGameSoundManger();
