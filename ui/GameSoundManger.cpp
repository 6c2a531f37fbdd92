/*
 * Sends each named sound to its source. The table sounds go through PlayTable, which needs lent
 * sources, and then Play, which applies the sound setting; the button click goes straight to Play.
 * The first manager survives scene changes, and later ones remove themselves.
 */
#include "ui/GameSoundManger.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Device.h"
#include "settings/Preferences.h"

GameSoundManger* GameSoundManger::instance = nullptr;
Ref<GameSoundManger> GameSoundManger::_instance;
const TableSounds* GameSoundManger::tableSounds_ = nullptr;

void GameSoundManger::Awake() {
    if (GameSoundManger* existing = _instance.Get(); existing && existing != this) {
        GameObject::Destroy(&gameObject());  // one manager across scenes: the newcomer goes
        return;
    }
    _instance = this;
    GameObject::DontDestroyOnLoad(&gameObject());
}

void GameSoundManger::Start() {
    // A newcomer that Awake has marked for destruction must not publish itself here.
    if (_instance.Get() == this) instance = this;
}

void GameSoundManger::OnDestroy() {
    // A discarded newcomer leaves the surviving manager's pointer alone.
    if (instance == this) instance = nullptr;
}

void GameSoundManger::Play(const Ref<AudioSource>& source) {
    if (!Preferences::GetIsSound()) return;
    if (AudioSource* audio = source.Get()) audio->Play();
}

// The member pointer names a field, not a source, so it is looked up in whichever table's sources
// are lent at the time of the call. With no table, nothing plays.
void GameSoundManger::PlayTable(Ref<AudioSource> TableSounds::*source) {
    if (tableSounds_) Play(tableSounds_->*source);
}

void GameSoundManger::PlayButtonClick() { Play(SoundButtonClick); }
void GameSoundManger::PlayPlayerEntrySound() { PlayTable(&TableSounds::SoundPlayerEntry); }
void GameSoundManger::PlayPlayerFoldSound() { PlayTable(&TableSounds::SoundPlayerFold); }
void GameSoundManger::PlayCommunityCardsSound() { PlayTable(&TableSounds::SoundCommunityCards); }
void GameSoundManger::PlayCardDistributionSound() { PlayTable(&TableSounds::SoundCardDistribution); }
void GameSoundManger::PlayBetSound() { PlayTable(&TableSounds::SoundBet); }
// From the lobby's bonus flow there is no table: nothing plays.
void GameSoundManger::PlayChipCollection() { PlayTable(&TableSounds::SoundChipCollection); }
void GameSoundManger::PlayWinSound() { PlayTable(&TableSounds::SoundWin); }
void GameSoundManger::PlayTurnSound() { PlayTable(&TableSounds::SoundTimer); }

void GameSoundManger::StopTurnSound() {
    // Whatever the setting: the warning may have started before sound was switched off.
    if (!tableSounds_) return;
    // Stops the same source that PlayTurnSound starts.
    if (AudioSource* timer = tableSounds_->SoundTimer.Get()) timer->Stop();
}

void GameSoundManger::vibrate() { Preferences::VibrateIfOn(); }
