/*
 * Merges a back-end user record into the local player's record and makes the reduced copy meant
 * for other players. Both work in memory only; storing or publishing the result is left to the
 * caller.
 */
#include "session/PlayerDataModel.h"

#include "session/UserPojo.h"

namespace {
// A field the user record lacks keeps its value.
template <class Target>
void CopyIfPresent(const std::optional<std::string>& from, Target& to) {
    // Tests presence, not content: an empty text that is present still overwrites. Target may be a
    // plain or an optional string.
    if (from) to = *from;
}
}  // namespace

void PlayerDataModel::SaveFromUserResponse(const UserPojo& user) {
    CopyIfPresent(user.DeviceId, UniqueDeviceIdentifier);
    CopyIfPresent(user.UserId, UserID);
    CopyIfPresent(user.Name, UserName);
    CopyIfPresent(user.Points, Score);
    CopyIfPresent(user.Pic, ProfilePicUrl);
    CopyIfPresent(user.IsGuest, IsGuest);
    CopyIfPresent(user.FacebookId, FacebookID);
    CopyIfPresent(user.Email, UserEmail);
    CopyIfPresent(user.DeviceType, DeviceType);
    CopyIfPresent(user.CreateDate, CreateDate);
    CopyIfPresent(user.DeviceToken, DeviceToken);
    CopyIfPresent(user.RefferCode, RefferCode);
    CopyIfPresent(user.RefferalUrl, RefferalUrl);
    // The record keeps the level as text, so 7 becomes "7".
    if (user.Level) Level = std::to_string(*user.Level);
    // These three do not survive an answer that lacks them, so an old session key cannot linger.
    PlayerId = user.PlayerId.value_or("");
    SessionKey = user.SessionKey.value_or("");
    TableCoin = user.TableCoin.value_or("");
    if (user.CashPoints) CashPoints = *user.CashPoints;
    CopyIfPresent(user.AgentId, AgentId);
    if (user.IsAgentActive) IsAgentActive = *user.IsAgentActive;
}

PlayerDataModel PlayerDataModel::WithoutSecrets() const {
    PlayerDataModel copy = *this;
    // Works on the copy, so this player's own record keeps its values. Any new private field needs
    // a line here.
    copy.SessionKey.clear();
    copy.Password.reset();
    copy.FacebookAccessToken.clear();
    copy.UniqueDeviceIdentifier.clear();
    copy.DeviceToken.reset();
    copy.FacebookID.clear();
    copy.UserEmail.clear();
    copy.PhoneNumber.reset();
    return copy;
}
