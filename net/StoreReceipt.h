#pragma once
// A purchase receipt of the desktop store, the stand-in for a phone's app store: the purchase as
// JSON, signed with the store's Ed25519 key (libsodium). Its text is the purchase's JSON and the
// signature, each in URL-safe base64 without padding, joined by a point. The store signs with a
// key made from a 32-byte seed (a setting); the back end checks with the matching public key and
// trusts nothing in a receipt whose signature does not hold.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonRecord.h"

class StoreReceipt {
public:
    struct Purchase {
        std::string ReceiptId;    // unique per purchase: a receipt credits once
        std::string ProductId;    // the store's product id, a plan's `StoreKey`
        int64_t PurchasedAt = 0;  // seconds since 1970
        JSON_RECORD(Purchase, ReceiptId, ProductId, PurchasedAt)
    };

    static constexpr size_t MaxTextBytes = 4096;
    static constexpr size_t MaxIdBytes = 64;

    // The public key (64 hex digits) of the key made from `seedHex` (64 hex digits); none for any
    // other text.
    static std::optional<std::string> PublicKeyOfSeed(std::string_view seedHex);
    // The receipt text, or none when the seed is no seed or an id is empty, too long or not
    // printable ASCII.
    static std::optional<std::string> Sign(const Purchase& purchase, std::string_view seedHex);
    // The purchase, when `text` is a well-formed receipt signed by the key `publicKeyHex`.
    static std::optional<Purchase> Verify(std::string_view text, std::string_view publicKeyHex);
};
