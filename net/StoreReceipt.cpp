/*
 * Makes and checks signed purchase receipts with libsodium. Signing derives a key pair from a hex
 * seed, writes the purchase as JSON and signs those bytes; verifying splits the text, decodes both
 * halves and checks the signature before it parses any JSON. Both directions apply the same id
 * rule, and both make sure libsodium is initialised before using a key. Failures come back as an
 * empty optional, without a reason.
 */
#include "net/StoreReceipt.h"

#include <sodium.h>

#include <array>
#include <vector>

#include "engine/json/Json.h"

namespace {
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// sodium_init gives 0 the first time, 1 when already initialised and -1 on failure, so repeated
// calls are fine.
bool Ready() { return sodium_init() >= 0; }

template <size_t N>
bool FromHex(std::string_view hex, std::array<unsigned char, N>& out) {
    size_t length = 0;
    const char* end = nullptr;
    if (hex.size() != 2 * N) return false;
    // The decoder stops at the first character that is not a hex digit, so the length and end
    // checks are what refuse a text with a stray character inside.
    return sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &length, &end) == 0 && length == N &&
           end == hex.data() + hex.size();
}

std::string ToBase64(const unsigned char* bytes, size_t size) {
    // The encoded length includes a terminating zero: 3 bytes need 5 characters here, and 4 remain
    // after the resize.
    std::string text(sodium_base64_ENCODED_LEN(size, kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, kBase64);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
    // Base64 decodes to fewer bytes than it has characters, so the text's size is room enough; the
    // resize below trims it.
    std::vector<unsigned char> bytes(text.size());
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end, kBase64) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

bool IsId(std::string_view id) {
    if (id.empty() || id.size() > StoreReceipt::MaxIdBytes) return false;
    for (const char c : id) {
        // Space is refused too. Bytes above 127 fail one of the two tests whether char is signed
        // or not.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

// The key pair made from the seed; the secret half is wiped when it goes.
struct KeyPair {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    ~KeyPair() { sodium_memzero(secretKey.data(), secretKey.size()); }
};

bool MakeKeys(std::string_view seedHex, KeyPair& keys) {
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    // The result is held in `ok` so that the seed is wiped on failure as well as on success.
    const bool ok = Ready() && FromHex(seedHex, seed) &&
                    crypto_sign_seed_keypair(keys.publicKey.data(), keys.secretKey.data(), seed.data()) == 0;
    sodium_memzero(seed.data(), seed.size());
    return ok;
}
}  // namespace

std::optional<std::string> StoreReceipt::PublicKeyOfSeed(std::string_view seedHex) {
    KeyPair keys;
    if (!MakeKeys(seedHex, keys)) return std::nullopt;
    // 32 key bytes give 64 digits plus the terminating zero that pop_back removes.
    std::string hex(2 * keys.publicKey.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), keys.publicKey.data(), keys.publicKey.size());
    hex.pop_back();
    return hex;
}

std::optional<std::string> StoreReceipt::Sign(const Purchase& purchase, std::string_view seedHex) {
    KeyPair keys;
    if (!IsId(purchase.ReceiptId) || !IsId(purchase.ProductId) || !MakeKeys(seedHex, keys)) return std::nullopt;
    const std::string payload = Json::Write(purchase);
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(payload.data()),
                         payload.size(), keys.secretKey.data());
    return ToBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
           ToBase64(signature.data(), signature.size());
}

std::optional<StoreReceipt::Purchase> StoreReceipt::Verify(std::string_view text, std::string_view publicKeyHex) {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    if (text.size() > MaxTextBytes || !Ready() || !FromHex(publicKeyHex, publicKey)) return std::nullopt;
    // A point is not in the base64 alphabet, so the first one ends the payload; a second one makes
    // the signature half fail to decode.
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return std::nullopt;
    const auto payload = FromBase64(text.substr(0, point));
    const auto signature = FromBase64(text.substr(point + 1));
    // The verify call takes no signature length and reads crypto_sign_BYTES bytes, so a shorter
    // one must be stopped here.
    if (!payload || !signature || signature->size() != crypto_sign_BYTES) return std::nullopt;
    if (crypto_sign_verify_detached(signature->data(), payload->data(), payload->size(), publicKey.data()) != 0)
        return std::nullopt;
    std::optional<Purchase> purchase =
        Json::Read<Purchase>(std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
    // A valid signature does not prove the ids are well formed, so they are checked again.
    if (!purchase || !IsId(purchase->ReceiptId) || !IsId(purchase->ProductId)) return std::nullopt;
    return purchase;
}
