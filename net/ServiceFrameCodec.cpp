/*
 * Turns frame text into a typed record or a reason for refusing it. Decode tests the size, reads a
 * small header for the kind and id, and hands over to DecodeAs, which finds the record of that
 * kind, reads the text again into it and runs the matching Check. An empty string means "no
 * problem" throughout, and the frame is handed out only when no check objects. The client and
 * server entry points differ just in their variant and size limit.
 */
#include "net/ServiceFrameCodec.h"

#include "net/ServiceFrameConversion.h"

namespace {
using Codec = ServiceFrameCodec;

// Each Check gives the reason a readable frame is still refused, or nothing.
std::string CheckName(std::string_view what, const std::string& value, bool required) {
    // When `required` is false an empty value passes the remaining tests too, so optional names
    // need no special case in the callers.
    if (required && value.empty()) return std::string(what) + " is missing";
    // Counts bytes, not characters, so a name in a multi-byte encoding reaches the limit with
    // fewer letters.
    if (value.size() > Codec::MaxNameBytes) {
        return std::string(what) + " is longer than " + std::to_string(Codec::MaxNameBytes) + " bytes";
    }
    // Names reach log lines.
    for (const unsigned char c : value) {
        // Bytes from 0x80 up pass, which lets UTF-8 names through; a line break would split a log
        // entry in two.
        if (c < 0x20 || c == 0x7f) return std::string(what) + " holds a control character";
    }
    return {};
}

std::string CheckObject(std::string_view what, const JsonValue& value) {
    // Null counts as "no properties", so a sender need not supply an empty object.
    if (value.IsNull() || value.IsObject()) return {};
    return std::string(what) + " must be an object";
}

std::string CheckTexts(std::string_view what, const JsonValue& value, size_t maxBytes) {
    // The shape is settled first because the loop below reads the value by key.
    if (!ServiceFrameConversion::TextMap(value)) return std::string(what) + " must be an object of texts";
    for (size_t i = 0; i < value.Size(); ++i) {
        if (value.KeyAt(i).empty()) return std::string(what) + " has an empty key";
        if (value.KeyAt(i).size() > Codec::MaxNameBytes) return std::string(what) + " has a key that is too long";
    }
    // The limit applies to the total that TextBytes gives for the value, not to each text on its
    // own.
    if (ServiceFrameConversion::TextBytes(value) > maxBytes) return std::string(what) + " are over " + std::to_string(maxBytes) + " bytes";
    return {};
}

std::string CheckCode(int32_t code) {
    // The range is that of a nonzero byte, since event codes travel as one; 0 and 256 are both
    // refused.
    if (code < 1 || code > 255) return "event code " + std::to_string(code) + " is not 1 to 255";
    return {};
}

std::string CheckLobby(const LobbyRecord& lobby) {
    if (!ServiceFrameConversion::ParseLobbyType(lobby.type)) {
        // The refused text comes from the other side, so it goes through Printable before entering
        // the message; the same is done for receivers and unknown kinds.
        return "lobby type \"" + Codec::Printable(lobby.type) + "\" is not Default or SqlLobby";
    }
    return CheckName("lobby name", lobby.name, false);
}

std::string CheckOptions(const RoomOptionsRecord& options) {
    for (const auto& plugin : options.plugins) {
        if (auto problem = CheckName("plug-in name", plugin, true); !problem.empty()) return problem;
    }
    // -1 is the special value for keeping inactive players, so it passes along with 0 and up,
    // while -2 is refused.
    if (options.playerTtl < -1) return "player time-to-live " + std::to_string(options.playerTtl) + " is below -1";
    if (auto problem = CheckObject("custom room properties", options.customRoomProperties); !problem.empty()) {
        return problem;
    }
    for (const auto& name : options.propertiesListedInLobby) {
        if (auto problem = CheckName("lobby-listed property name", name, true); !problem.empty()) return problem;
    }
    return {};
}

std::string CheckPlayer(const PlayerRecord& player) {
    if (player.actorNumber < 1) return "actor number " + std::to_string(player.actorNumber) + " is below 1";
    return CheckObject("player properties", player.properties);
}

// The fallback for frames with no rules beyond their field types; an overload for a particular
// frame wins over it. Such an overload must stand above DecodeAs: one declared further down would
// not be found there, and the frame would be accepted unchecked without any compile error.
template <class Frame>
std::string Check(const Frame&) {
    return {};
}

std::string Check(const ConnectFrame& frame) {
    // All four checks run while the list is built, then the first problem in list order is
    // reported. Only the game version is required; an empty user id or token has a meaning of its
    // own.
    for (auto problem : {CheckName("game version", frame.gameVersion, true), CheckName("app id", frame.appId, false),
                         CheckName("user id", frame.userId, false), CheckName("token", frame.token, false)}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

std::string Check(const JoinLobbyFrame& frame) { return CheckLobby(frame.lobby); }

std::string Check(const CreateRoomFrame& frame) {
    // An empty room name is allowed here, unlike in the two join requests, which must say which
    // room they mean.
    if (auto problem = CheckName("room name", frame.roomName, false); !problem.empty()) return problem;
    if (auto problem = CheckOptions(frame.options); !problem.empty()) return problem;
    return CheckLobby(frame.lobby);
}

std::string Check(const JoinRoomFrame& frame) { return CheckName("room name", frame.roomName, true); }

std::string Check(const JoinOrCreateRoomFrame& frame) {
    if (auto problem = CheckName("room name", frame.roomName, true); !problem.empty()) return problem;
    if (auto problem = CheckOptions(frame.options); !problem.empty()) return problem;
    return CheckLobby(frame.lobby);
}

std::string Check(const RaiseEventFrame& frame) {
    if (auto problem = CheckCode(frame.code); !problem.empty()) return problem;
    if (!ServiceFrameConversion::ParseReceivers(frame.receivers)) {
        return "receivers \"" + Codec::Printable(frame.receivers) + "\" are not Others, All or MasterClient";
    }
    return {};
}

std::string Check(const WebRpcFrame& frame) {
    if (auto problem = CheckName("method", frame.method, true); !problem.empty()) return problem;
    // Absent parameters are a valid call, and returning here keeps the empty optional from being
    // dereferenced.
    if (!frame.parameters) return {};
    return CheckTexts("parameters", *frame.parameters, Codec::MaxClientFrameBytes);
}

std::string Check(const SetPropertiesFrame& frame) {
    return CheckTexts("player properties", frame.properties, Codec::MaxPlayerPropertyBytes);
}

std::string Check(const JoinedRoomFrame& frame) {
    if (auto problem = CheckName("room name", frame.room.name, true); !problem.empty()) return problem;
    if (frame.actorNumber < 1) return "actor number " + std::to_string(frame.actorNumber) + " is below 1";
    if (auto problem = CheckObject("room properties", frame.room.properties); !problem.empty()) return problem;
    // The first bad player refuses the whole frame, so a receiver never works with a partly
    // checked room.
    for (const auto& player : frame.room.players) {
        if (auto problem = CheckPlayer(player); !problem.empty()) return problem;
    }
    return {};
}

std::string Check(const PlayerEnteredFrame& frame) { return CheckPlayer(frame.player); }

std::string Check(const PlayerPropertiesFrame& frame) { return CheckObject("player properties", frame.properties); }

std::string Check(const RoomPropertiesFrame& frame) { return CheckObject("room properties", frame.properties); }

std::string Check(const EventFrame& frame) { return CheckCode(frame.code); }

// Reads the record whose Kind is `kind`, trying the variant's alternatives from `I` on.
template <class Variant, size_t I = 0>
void DecodeAs(std::string_view kind, std::string_view text, const JsonLimits& limits, DecodedFrame<Variant>& out) {
    // Past the last alternative no record matched. The test is made at compile time, because
    // variant_alternative_t with this index would not compile.
    if constexpr (I == std::variant_size_v<Variant>) {
        out.error = "unknown frame kind \"" + Codec::Printable(kind) + "\"";
    } else {
        using Frame = std::variant_alternative_t<I, Variant>;
        // With a variant of A, B and C, kind "C" fails at 0 and 1 and is read at 2. Kinds must be
        // unique within a variant, as the first match ends the search.
        if (kind != Frame::Kind) {
            DecodeAs<Variant, I + 1>(kind, text, limits, out);
            return;
        }
        auto frame = Json::Read<Frame>(text, limits);
        if (!frame) {
            out.error = "malformed \"" + std::string(kind) + "\" frame: a field has the wrong kind";
            return;
        }
        out.error = Check(*frame);
        // The record is moved out only after its check, so a caller sees either an error or a
        // frame.
        if (out.error.empty()) out.frame = std::move(*frame);
    }
}

// Read first, to choose the record and to answer a refused request by its id.
struct FrameHeader {
    std::string kind;
    // Held as a plain JsonValue so that the header itself does not insist on a number.
    JsonValue id;
    JSON_RECORD(FrameHeader, kind, id)
};

template <class Variant>
DecodedFrame<Variant> Decode(std::string_view text, size_t maxBytes) {
    DecodedFrame<Variant> out;
    // Comes before any parsing, so an oversized text costs nothing more than this comparison; a
    // text of exactly maxBytes is still read.
    if (text.size() > maxBytes) {
        out.error = "frame of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(maxBytes);
        return out;
    }
    const JsonLimits limits{maxBytes, Codec::MaxDepth};
    const auto header = Json::Read<FrameHeader>(text, limits);
    if (!header) {
        out.error = "malformed frame: not a JSON object nested at most " + std::to_string(Codec::MaxDepth) +
                    " deep with a text kind";
        return out;
    }
    // Set before the kind is looked at, so every refusal from here on can be matched to its
    // request.
    out.id = header->id.AsInt64();
    if (header->kind.empty()) {
        out.error = "frame has no kind";
        return out;
    }
    DecodeAs<Variant>(header->kind, text, limits, out);
    return out;
}
}  // namespace

DecodedFrame<ClientFrame> ServiceFrameCodec::DecodeClientFrame(std::string_view text) {
    return Decode<ClientFrame>(text, MaxClientFrameBytes);
}

DecodedFrame<ServerFrame> ServiceFrameCodec::DecodeServerFrame(std::string_view text) {
    return Decode<ServerFrame>(text, MaxServerFrameBytes);
}

std::string ServiceFrameCodec::Printable(std::string_view text, size_t limit) {
    std::string out;
    for (const char c : text.substr(0, limit)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    // The dots come on top of the limit: "abcdef" with a limit of 4 gives "abcd...", seven
    // characters.
    if (text.size() > limit) out += "...";
    return out;
}
