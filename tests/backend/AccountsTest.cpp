// What a player may change on an account, and the texts the back end refuses to store.
#include <gtest/gtest.h>

#include <cctype>

#include "backend/AccountRules.h"
#include "net/WebRpcConstants.h"
#include "tests/backend/BackendTestBed.h"

namespace {
// Tries good and bad nicknames, picture addresses and e-mail addresses, and checks the answer and,
// for the stored ones, what the account holds afterwards. The tests that store something make a
// guest in a bed of their own and read it again with Find, so a refusal that still wrote its value
// would show. The others call AccountRules directly and need no database. Upper changes the case
// of call names, so a comparison that minds letter case would fail.
std::string Upper(std::string text) {
    // The inner cast matters: toupper is undefined for negative values, and a plain char may be
    // negative for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

TEST(Accounts, NicknamesAreLimitedPlainTextWithoutAnyCallName) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const Account guest = bed.NewGuest();
    // An empty refused means the nickname is accepted. The limit counts characters, not bytes:
    // twenty rupee signs pass with 60 bytes, 21 letters do not. "bad\xc3(" has a lead byte without
    // its continuation, and \xed\xa0\x80 encodes a surrogate, which UTF-8 forbids.
    const struct {
        std::string nickname;
        std::optional<AccountError> refused;
    } cases[] = {
        {"  Ada  ", std::nullopt},
        {std::string(20, 'x'), std::nullopt},
        {"₹₹₹₹₹₹₹₹₹₹₹₹₹₹₹₹₹₹₹₹", std::nullopt},  // 20 characters of 3 bytes each
        {"Join Table", std::nullopt},
        {std::string(21, 'x'), AccountError::InvalidName},
        {"", AccountError::InvalidName},
        {"   ", AccountError::InvalidName},
        {"tab\tname", AccountError::InvalidName},
        {"bad\xc3(", AccountError::InvalidName},
        {"\xed\xa0\x80surrogate", AccountError::InvalidName},
        {"xxRequestBuyChipsxx", AccountError::ReservedName},
        {"requestbuychips", AccountError::ReservedName},
        {"JoinTable", AccountError::ReservedName},
        {"I love getbot", AccountError::ReservedName},
    };
    // Follows the last accepted nickname. After "Join Table" is stored, each refused row must
    // leave exactly that name in place.
    std::string current = guest.Nickname;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nickname);
        Result<Account, AccountError> changed = bed.accounts->SetNickname(guest.Id, c.nickname);
        ASSERT_EQ(changed.Ok(), !c.refused.has_value());
        // GoogleTest's macros are built to stand as an unbraced branch, so the else below belongs
        // to this if.
        if (c.refused) EXPECT_EQ(changed.Error(), *c.refused);
        else current = changed->Nickname;
        EXPECT_EQ(bed.accounts->Find(guest.Id)->Nickname, current) << "a refusal changes nothing";
    }
    EXPECT_EQ(bed.accounts->SetNickname(guest.Id, "  Ada  ")->Nickname, "Ada") << "blanks at either end dropped";
    // The nickname is valid, so only the unknown id can be refused.
    Result<Account, AccountError> nobody = bed.accounts->SetNickname(guest.Id + 100, "Ada");
    ASSERT_FALSE(nobody);
    EXPECT_EQ(nobody.Error(), AccountError::UnknownAccount);
}

TEST(Accounts, EveryCallNameIsReservedInAnyLetterCase) {
    for (const char* method : WebRpcConstants::AllMethodNames) {
        SCOPED_TRACE(method);
        const std::string name = Upper(method);
        // The added letters show that the name is found anywhere in the text, not just as a whole
        // word.
        EXPECT_TRUE(AccountRules::ContainsMethodName(std::string("a") + name + "z"));
        // A name too long to be a nickname is refused as such, whatever it contains.
        const bool fits = name.size() <= AccountRules::MaxNameCharacters;
        EXPECT_EQ(AccountRules::CheckName(name), fits ? AccountError::ReservedName : AccountError::InvalidName);
    }
    EXPECT_FALSE(AccountRules::ContainsMethodName("Guest"));
    // A blank inside breaks the match, so ordinary words stay usable.
    EXPECT_FALSE(AccountRules::ContainsMethodName("get bot"));
}

TEST(Accounts, PicturesAreWebAddressesOfLimitedLength) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const Account guest = bed.NewGuest();
    EXPECT_EQ(bed.accounts->SetPicture(guest.Id, "https://pictures.example.com/a.png")->Picture,
              "https://pictures.example.com/a.png");
    // The scheme is recognised in any letter case, and the address is stored as given.
    EXPECT_EQ(bed.accounts->SetPicture(guest.Id, "HTTP://example.com/b.jpg")->Picture, "HTTP://example.com/b.jpg");
    // In order: another scheme, no host, a file address, a blank inside, and 520 characters (20
    // before the 500 letters).
    for (const std::string& address : {std::string("javascript:alert(1)"), std::string("https://"),
                                       std::string("file:///etc/passwd"), std::string("https://a.example/ b.png"),
                                       "https://example.com/" + std::string(500, 'p')}) {
        SCOPED_TRACE(address);
        Result<Account, AccountError> refused = bed.accounts->SetPicture(guest.Id, address);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Error(), AccountError::InvalidPicture);
    }
    EXPECT_EQ(bed.accounts->Find(guest.Id)->Picture, "HTTP://example.com/b.jpg");
    // An empty address is no error: it removes the picture.
    EXPECT_EQ(bed.accounts->SetPicture(guest.Id, "")->Picture, "") << "no picture";
}

TEST(Accounts, EmailAddressesAreComparedInLowerCase) {
    // An empty stored means refused. The domain needs a dot with text on both sides of it, there
    // may be only one @, and blanks or a line end are refused, not trimmed as they are for names.
    const struct {
        const char* given;
        std::optional<std::string> stored;
    } cases[] = {
        {"Ada@Example.COM", "ada@example.com"},
        {"a.b+c@mail.example.org", "a.b+c@mail.example.org"},
        {"ada@example", std::nullopt},
        {"@example.com", std::nullopt},
        {"ada@.example.com", std::nullopt},
        {"ada@example.com.", std::nullopt},
        {"ada@@example.com", std::nullopt},
        {"ada@b@example.com", std::nullopt},
        {"ada @example.com", std::nullopt},
        {"ada@example.com\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(AccountRules::NormalisedEmail(c.given), c.stored);
    }
    // Well formed but 255 characters long (250 and the 5 of "@b.co"), so the length alone is the
    // reason.
    EXPECT_FALSE(AccountRules::NormalisedEmail(std::string(250, 'a') + "@b.co"));
}
