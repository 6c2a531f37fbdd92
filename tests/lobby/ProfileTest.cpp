/*
 * Drives the avatar popup by pressing its buttons, then checks the list, the notifications, the
 * back-end calls and the stored player data. SetUp saves six avatars and looks up the list and the
 * popup's handler; Open then shows the popup and posts the request that fills the list. The tests
 * therefore call Open before they touch a cell. The helpers read the list afresh on each call, so
 * no cell pointer has to survive a refill.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "art/AssetPaths.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "lobby/AvtarImageScript.h"
#include "lobby/AvtarListScript.h"
#include "lobby/AvtarProfileHandler.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "tests/lobby/LobbyPopupsFixture.h"
#include "tests/lobby/NotificationSpy.h"
#include "ui/NotificationCenter.h"

namespace {
struct ProfileTest : LobbyPopupsFixture {
    AvtarListScript* list = nullptr;
    AvtarProfileHandler* handler = nullptr;

    void SetUp() override {
        LobbyPopupsFixture::SetUp();
        JsonUtils::CommonUserData data;
        // The categories probe the filter: "God" and "Godlike" share a beginning, "god" differs
        // only in case, and "All" is a category of one avatar as well as the name of a tab.
        data.AvatarImage = {{"http://pics/ace.png", "", "Poker"},   {"http://pics/god1.png", "", "God"},
                            {"http://pics/god2.png", "", "Godlike"}, {"http://pics/god3.png", "", "god"},
                            {"http://pics/star.png", "", "Special"}, {"http://pics/all.png", "", "All"}};
        PlayerConfig::SaveCommonUserData(data);
        list = Popup(PopupType::POPUP_AVTAR_PROFILE)->GetComponentInChildren<AvtarListScript>(true);
        handler = Popup(PopupType::POPUP_AVTAR_PROFILE)->GetComponent<AvtarProfileHandler>();
    }
    // What the lobby's profile button does.
    void Open() {
        Show(PopupType::POPUP_AVTAR_PROFILE);
        NotificationCenter::DefaultCenter().PostNotification(lobby, "GetAvtarList");
        driver.StepFrame();
    }
    // Gives one flag per cell in list order, so comparing it also checks the number of cells:
    // {true, false} means two cells with the first one marked.
    std::vector<bool> Highlights() const {
        std::vector<bool> shown;
        for (const Ref<GameObject>& cell : list->list) {
            shown.push_back(cell->GetComponent<AvtarImageScript>()->HightLight->ActiveSelf());
        }
        return shown;
    }
    // Counts the children of the container instead of the entries of list->list, which catches
    // cells that were dropped from the vector but left in the scene.
    size_t LiveCells() const {
        size_t count = 0;
        for (const auto& child : list->Content->Children()) count += child->IsDestroyed() ? 0 : 1;
        return count;
    }
    // The index is not checked, so it must be below the size of the list the current tab shows.
    bool PressCell(size_t index) {
        return list->list[index]->GetComponent<Button>()->Press();
    }
};

TEST_F(ProfileTest, EachTabShowsItsCategoryCaseSensitivelyAndMarksItself) {
    Open();
    EXPECT_EQ(list->list.size(), 6u);
    EXPECT_FALSE(handler->SearchingText->ActiveSelf()) << "the list told the popup it is filled";
    struct Case {
        const char* tab;
        int index;
        std::vector<bool> highlights;  // god1 is the player's picture
    };
    const std::vector<Case> cases = {
        {"TabGod", 2, {true, false}},  // "God" and "Godlike", not "god"
        {"TabPoker", 1, {false}},
        {"TabSpecial", 3, {false}},
        {"TabAll", 0, {false, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(Press(PopupType::POPUP_AVTAR_PROFILE, std::string("Panel/AvtarList/") + c.tab));
        EXPECT_EQ(Highlights(), c.highlights);
        // The press itself refills the list, so the highlights need no frame. The children are
        // counted one frame later, after the replaced cells have had time to go.
        driver.StepFrame();
        EXPECT_EQ(LiveCells(), c.highlights.size()) << "the cells of the previous tab are gone";
        // Exactly one tab image may look selected: for TabGod that is image 2, while the others
        // must carry the unselected sprite.
        for (size_t tab = 0; tab < list->tabbedIMG.size(); ++tab) {
            EXPECT_EQ(list->tabbedIMG[tab]->sprite,
                      static_cast<int>(tab) == c.index ? AssetPaths::TabSelected : AssetPaths::TabUnSelected);
        }
    }
    // The cases above use indices 0 to 3. Index 7 matches none of them and leaves only all.png,
    // whereas index 0 lists all six avatars.
    list->OnTabbedBtnclicked(7);
    EXPECT_EQ(list->list.size(), 1u) << "any other tab shows the \"All\" avatars";
}

TEST_F(ProfileTest, ApplyPostsTheChosenAvatarOnlyAndTheHighlightMovesWithTheNewPicture) {
    NotificationSpy* chosen = NotificationSpy::Listen("UpdateImage");
    Open();
    ASSERT_TRUE(Press(PopupType::POPUP_AVTAR_PROFILE, "Panel/AvtarList/ButtonApply"));
    EXPECT_TRUE(chosen->heard.empty()) << "nothing chosen, nothing sent";

    // Index 4 is star.png, the fifth avatar. Its sprite is set by hand so that the preview can be
    // recognised as a copy of this cell's picture.
    list->list[4]->GetComponent<AvtarImageScript>()->AvtarImage->sprite = "avatars/5";
    ASSERT_TRUE(PressCell(4));
    EXPECT_EQ(list->ProfileImageAppearance->sprite, "avatars/5");
    ASSERT_TRUE(Press(PopupType::POPUP_AVTAR_PROFILE, "Panel/AvtarList/ButtonApply"));
    ASSERT_EQ(chosen->heard.size(), 1u);
    const auto avatar = std::any_cast<JsonUtils::AvtarPojo>(chosen->heard[0]);
    EXPECT_EQ(avatar.Image, "http://pics/star.png");

    // The lobby hears it and registers it, and the back end's answer makes it the player's picture.
    EXPECT_EQ(Calls("updateprofilepic"), (std::vector<std::map<std::string, std::string>>{
                                             {{"UserId", "u1"}, {"PicUrl", "http://pics/star.png"}}}));
    EXPECT_TRUE(popups->ProgressDialog->ActiveSelf());
    // Calls the lobby's handler directly with the payload that was posted; this ends the progress
    // dialog and stores the new picture address.
    lobby->UpdateUserProfileImage(nullptr, chosen->heard[0]);
    EXPECT_FALSE(popups->ProgressDialog->ActiveSelf());
    EXPECT_EQ(PlayerConfig::GetPlayerData()->ProfilePicUrl, "http://pics/star.png");
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_AVTAR_PROFILE));

    Open();
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_FALSE(list->data.has_value()) << "refilling the list forgets the choice";
}

// The length counts characters, not bytes. Two accented letters take four bytes in UTF-8 and are
// still refused, while the last case has three characters in five bytes and is sent.
TEST_F(ProfileTest, ANicknameNeedsThreeCharacters) {
    Open();
    InputField* field = handler->NickName.Get();
    struct Case {
        const char* typed;
        bool sent;
    };
    for (const Case& c : {Case{"ab", false}, Case{"\xC3\xA9\xC3\xA9", false}, Case{"abc", true},
                          Case{"\xC3\xA9t\xC3\xA9", true}}) {
        SCOPED_TRACE(c.typed);
        // Forgets the calls of the previous case, so that a refused name can be told by an empty
        // list.
        service.ClearRequests();
        field->SetText(c.typed);
        ASSERT_TRUE(Press(PopupType::POPUP_AVTAR_PROFILE, "Panel/ButtonNickName"));
        if (c.sent) {
            EXPECT_EQ(Calls("updatenickname"), (std::vector<std::map<std::string, std::string>>{
                                                   {{"UserId", "u1"}, {"NickName", c.typed}}}));
            EXPECT_EQ(field->GetText(), "");
        } else {
            EXPECT_TRUE(Calls("updatenickname").empty());
            EXPECT_EQ(handler->ValidationText->text, "Nickname must have atleast three letters!");
            // The two steps bracket the life of the message: it still stands after 1.4 seconds and
            // is gone by 1.6, which also leaves the text empty for the next case.
            driver.AdvanceSeconds(1.4);
            EXPECT_EQ(handler->ValidationText->text, "Nickname must have atleast three letters!");
            driver.AdvanceSeconds(0.2);
            EXPECT_EQ(handler->ValidationText->text, "");
        }
    }
}

TEST_F(ProfileTest, ClosingEmptiesTheSlotAndReopeningEmptiesTheNickname) {
    Open();
    handler->NickName->SetText("half typed");
    ASSERT_TRUE(Press(PopupType::POPUP_AVTAR_PROFILE, "Panel/ButtonClose"));
    // The slot is free as soon as the button is pressed, while the popup is checked to be hidden
    // only after 0.3 seconds.
    EXPECT_FALSE(Preferences::IsPopupOpen);
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_AVTAR_PROFILE));
    Open();
    EXPECT_EQ(handler->NickName->GetText(), "");
}
}  // namespace
