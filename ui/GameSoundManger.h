#pragma once
// Plays the game's sound effects and the turn vibration, applying the player's sound and
// vibration settings (read on every call). Owns the button click; the table's sources belong to
// the table controller, which lends them while it exists.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"

// The table controller's sound sources, in its field order.
struct TableSounds {
    Ref<AudioSource> SoundPlayerEntry;
    Ref<AudioSource> SoundPlayerFold;
    Ref<AudioSource> SoundCommunityCards;
    Ref<AudioSource> SoundCardDistribution;
    Ref<AudioSource> SoundBet;
    Ref<AudioSource> SoundChipCollection;
    Ref<AudioSource> SoundWin;
    Ref<AudioSource> SoundTimer;
};

class GameSoundManger : public Component {
public:
    static GameSoundManger* instance;
    static GameSoundManger* Instance() { return _instance.Get(); }

    Ref<AudioSource> SoundButtonClick;

    // The table controller lends its sources while it exists and takes them back when it goes.
    static void SetTableSounds(const TableSounds* sounds) { tableSounds_ = sounds; }
    // Takes back only the lender's own sources: a newer table may have lent its sources since.
    static void ClearTableSounds(const TableSounds* sounds) {
        if (tableSounds_ == sounds) tableSounds_ = nullptr;
    }
    static bool HasTable() { return tableSounds_ != nullptr; }

    void PlayButtonClick();
    void PlayPlayerEntrySound();
    void PlayPlayerFoldSound();
    void PlayCommunityCardsSound();
    void PlayCardDistributionSound();
    void PlayBetSound();
    void PlayChipCollection();
    void PlayWinSound();
    void PlayTurnSound();
    void StopTurnSound();
    // One device vibration when the vibration setting is on; needs no manager.
    static void vibrate();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void Play(const Ref<AudioSource>& source);
    static void PlayTable(Ref<AudioSource> TableSounds::*source);

    static Ref<GameSoundManger> _instance;
    static const TableSounds* tableSounds_;
};
