#pragma once
// Reads and writes the frames of the wire protocol, for both transports and the service. Decoding
// checks the size and nesting limits, the kind and each field, and gives either a frame or the
// reason it was refused; it never throws and never half-fills a frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/json/Json.h"
#include "net/ServiceFrame.h"

using ClientFrame = std::variant<ConnectFrame, JoinLobbyFrame, CreateRoomFrame, JoinRoomFrame, JoinOrCreateRoomFrame,
                                 LeaveRoomFrame, RaiseEventFrame, WebRpcFrame, SetPropertiesFrame, PingFrame>;

using ServerFrame =
    std::variant<ConnectedFrame, ConnectedToMasterFrame, JoinedLobbyFrame, ConnectionFailedFrame,
                 CustomAuthenticationFailedFrame, JoinedRoomFrame, CreateRoomFailedFrame, JoinRoomFailedFrame,
                 LeftRoomFrame, PlayerEnteredFrame, PlayerLeftFrame, PlayerDisconnectedFrame, PlayerPropertiesFrame,
                 RoomPropertiesFrame, EventFrame, WebRpcAnswerFrame, ErrorFrame, DisconnectFrame, PongFrame>;

template <class Frame>
struct DecodedFrame {
    std::optional<Frame> frame;
    std::string error;          // why it was refused; empty when `frame` is set
    std::optional<int64_t> id;  // the request's id, when the frame was readable that far
};

class ServiceFrameCodec {
public:
    // A client frame is a request; the service's frames can be larger (a room with its players).
    static constexpr size_t MaxClientFrameBytes = 256 * 1024;
    static constexpr size_t MaxServerFrameBytes = 4 * 1024 * 1024;
    static constexpr size_t MaxDepth = 32;
    // Room, lobby, user, method and property names, tokens and versions.
    static constexpr size_t MaxNameBytes = 128;
    // All of one player's property keys and values together.
    static constexpr size_t MaxPlayerPropertyBytes = 8 * 1024;

    static DecodedFrame<ClientFrame> DecodeClientFrame(std::string_view text);
    static DecodedFrame<ServerFrame> DecodeServerFrame(std::string_view text);

    template <class Frame>
    static std::string Encode(const Frame& frame) {
        return Json::Write(frame);
    }

    // Up to `limit` bytes of outside text, fit for a log line: printable ASCII, the rest as '?'.
    static std::string Printable(std::string_view text, size_t limit = 40);
};
