// The host's lobby, room, event and property requests.
#include "engine/Log.h"
#include "service/MultiplayerServiceHost.h"
#include "net/ServiceFrameConversion.h"

namespace {
// Why a join-or-create cannot take the room of that name, or nothing when the room is what the
// request asks for: else a room made first without the table logic would catch every player who
// asks for that table.
std::optional<std::string> Mismatch(const MultiplayerServiceHost::RoomSummary& room, const RoomOptionsRecord& options,
                                    const LobbyRecord& lobby) {
    const std::string& name = room.Room.Name;
    // The two lists must be equal in content and order, so a request with no plug-in does not
    // match a room that has one, nor the other way round.
    if (options.plugins != room.Plugins) {
        return "room " + name + " exists with " +
               (room.Plugins.empty() ? "no plug-in" : "plug-in " + room.Plugins.front());
    }
    const TypedLobby asked = ServiceFrameConversion::FromRecord(lobby);
    if (asked.Name != room.Lobby.Name || asked.Type != room.Lobby.Type) {
        return "room " + name + " exists in another lobby";
    }
    return std::nullopt;
}
}  // namespace

// Answers the refusal itself when there is no session, so a caller that gets null only has to
// return. Room entry goes through ReadyForRoom instead, because its failures need a create or join
// failure frame.
MultiplayerServiceHost::Session* MultiplayerServiceHost::Connected(Connection& connection,
                                                                   std::optional<int64_t> requestId) {
    Session* session = FindSession(connection.session);
    if (!session) Refuse(connection, requestId, "connect first");
    return session;
}

// Like Connected, it has already answered when it returns null. Enter sets inRoom before the room
// has replied, so a second create or join sent while the first is under way is turned away here
// too.
MultiplayerServiceHost::Session* MultiplayerServiceHost::ReadyForRoom(Connection& connection, int64_t requestId,
                                                                      bool create) {
    Session* session = FindSession(connection.session);
    if (!session) {
        RoomFailed(connection, create, requestId, ServiceErrorCode::NotAllowedNow, "connect first");
        return nullptr;
    }
    if (session->inRoom) {
        RoomFailed(connection, create, requestId, ServiceErrorCode::NotAllowedNow,
                   "already in room " + session->room);
        return nullptr;
    }
    return session;
}

void MultiplayerServiceHost::RoomFailed(Connection& connection, bool create, int64_t requestId, int16_t code,
                                        const std::string& message) {
    connection.log.Write(now_, LogLevel::Info, "Service: ", create ? "create" : "join", " room failed for ",
                         connection.peer, ": ", message);
    if (create) {
        Send(connection, ServiceFrameCodec::Encode(CreateRoomFailedFrame{.id = requestId, .code = code, .message = message}));
    } else {
        Send(connection, ServiceFrameCodec::Encode(JoinRoomFailedFrame{.id = requestId, .code = code, .message = message}));
    }
}

void MultiplayerServiceHost::On(Connection& connection, const JoinLobbyFrame& frame) {
    Session* session = Connected(connection, std::nullopt);
    if (!session) return;
    if (session->inRoom) {
        Refuse(connection, std::nullopt, "leave the room before joining a lobby");
        return;
    }
    // The lobby is only echoed back and not stored in the session. A room's lobby comes from the
    // lobby record in the request that creates it.
    Send(connection, ServiceFrameCodec::Encode(JoinedLobbyFrame{.lobby = frame.lobby}));
}

void MultiplayerServiceHost::On(Connection& connection, const CreateRoomFrame& frame) {
    if (Session* session = ReadyForRoom(connection, frame.id, true)) {
        CreateAndJoin(connection, *session, frame.id, frame.roomName, frame.options, frame.lobby);
    }
}

void MultiplayerServiceHost::On(Connection& connection, const JoinRoomFrame& frame) {
    Session* session = ReadyForRoom(connection, frame.id, false);
    if (!session) return;
    RoomEntry* room = FindEntry(frame.roomName);
    if (!room) {
        RoomFailed(connection, false, frame.id, ServiceErrorCode::RoomNotFound, "no room named " + frame.roomName);
        return;
    }
    JoinExisting(*session, frame.id, *room);
}

void MultiplayerServiceHost::On(Connection& connection, const JoinOrCreateRoomFrame& frame) {
    // A failure found before the name is looked up is answered as a failed create. Once a room of
    // that name is found, mismatches and entry failures are answered as failed joins.
    Session* session = ReadyForRoom(connection, frame.id, true);
    if (!session) return;
    if (RoomEntry* room = FindEntry(frame.roomName)) {
        if (const auto mismatch = Mismatch(room->summary, frame.options, frame.lobby)) {
            RoomFailed(connection, false, frame.id, ServiceErrorCode::RoomNameTaken, *mismatch);
            return;
        }
        JoinExisting(*session, frame.id, *room);
    } else {
        CreateAndJoin(connection, *session, frame.id, frame.roomName, frame.options, frame.lobby);
    }
}

void MultiplayerServiceHost::CreateAndJoin(Connection& connection, Session& session, int64_t requestId,
                                           std::string name, const RoomOptionsRecord& options,
                                           const LobbyRecord& lobby) {
    // Runs only for a request without a name. The number moves on with each try: if "room-7" is
    // taken, the name is cleared and the next pass tries "room-8".
    while (name.empty()) {
        name = "room-" + std::to_string(nextRoomNumber_++);
        if (rooms_.count(name) != 0) name.clear();
    }
    const auto refuse = [&](int16_t code, const std::string& message) {
        RoomFailed(connection, true, requestId, code, message);
    };
    // Every check that can refuse comes before the entry is added to rooms_, so a refused request
    // leaves no half-made room holding the name.
    if (rooms_.count(name) != 0) return refuse(ServiceErrorCode::RoomNameTaken, "a room named " + name + " exists");
    if (options.plugins.size() > 1) return refuse(ServiceErrorCode::PluginRefused, "a room takes one plug-in at most");
    RoomPluginFactory factory;
    if (!options.plugins.empty()) {
        const auto found = plugins_.find(options.plugins.front());
        if (found == plugins_.end()) {
            return refuse(ServiceErrorCode::PluginRefused,
                          "unknown room plug-in \"" + ServiceFrameCodec::Printable(options.plugins.front()) + "\"");
        }
        factory = found->second;
    }
    // Adding the entry now reserves the name on the host before the room itself has run anything,
    // so a later request for the same name finds it.
    RoomEntry& entry = rooms_[name];
    // A name can be used again after its room closes. The serial tells the two rooms apart when a
    // late answer, report or sweep candidate arrives for the first one.
    entry.serial = nextRoomSerial_++;
    // Rooms are dealt out to the loops in turn: with three loops, counter values 0, 1, 2, 3 give
    // loops 0, 1, 2, 0. A room stays on its loop, so work on it is not spread over threads.
    entry.loop = loops_ ? nextLoop_++ % loops_->Count() : 0;
    auto cell = std::make_shared<RoomCell>();
    cell->name = name;
    cell->serial = entry.serial;
    ServiceRoom::Hooks hooks;
    hooks.outbox = [this](const std::vector<SessionId>& sessions, const SharedFrame& frame) {
        if (!loops_) {
            for (const SessionId id : sessions) SendToSession(id, frame);
            return;
        }
        // The session list and the frame are captured by copy, since the references handed to the
        // hook need not outlive this call, while the sending happens later on the host.
        loops_->PostToHost([this, sessions, frame] {
            for (const SessionId id : sessions) SendToSession(id, frame);
        });
    };
    // The cell owns the room, and the room takes these hooks. A shared pointer here would make the
    // cell keep itself alive, so the hook holds a plain one.
    RoomCell* raw = cell.get();
    hooks.changed = [raw] { raw->changed = true; };
    // A wake may come due after the room has closed. The weak pointer lets the timer find that out
    // and do nothing, without keeping the room alive until then.
    const std::weak_ptr<RoomCell> weak = cell;
    const size_t loop = entry.loop;
    hooks.wake = [this, weak, loop](int64_t due) {
        if (!loops_) {
            roomWakes_.emplace(due, weak);
            return;
        }
        loops_->At(loop, due, [this, weak] {
            if (const auto alive = weak.lock()) RoomTick(*alive);
        });
    };
    cell->room = std::make_unique<ServiceRoom>(name, ServiceFrameConversion::FromRecord(lobby),
                                               ServiceFrameConversion::FromRecord(options), std::move(hooks),
                                               loops_ ? loops_->Now(loop) : now_);
    // Filled in before Enter, which reads the room's name from the summary. Mismatch also relies
    // on it for requests that arrive before the room's first report.
    entry.summary = Summary(*cell->room);
    entry.cell = std::move(cell);
    // The work below may run later on the room's loop, when the request, connection or session may
    // have changed or gone. It therefore gets its own copies and touches none of them.
    const std::string plugin = options.plugins.empty() ? std::string() : options.plugins.front();
    const std::string creator = connection.peer;
    const std::string lobbyName = lobby.name;
    const std::string userId = session.userId;
    const JsonValue properties = session.properties;
    Enter(session, entry, true, requestId,
          [factory, plugin, creator, lobbyName, userId, properties, requestId](RoomCell& cell, SessionId id) -> Entered {
              if (factory) {
                  auto made = factory(*cell.room);
                  if (!made) {
                      // Reported as empty, so the host lets its name go.
                      cell.refused = true;
                      // ReportFrom sends nothing unless this is set, and this path returns before
                      // any player joins.
                      cell.changed = true;
                      return {0, ServiceErrorCode::PluginRefused, "room plug-in " + plugin + " refused the room"};
                  }
                  cell.room->SetPlugin(std::move(made));
              }
              Log::Info("Service: room ", cell.name, " created in lobby \"", lobbyName, "\" by ", creator);
              return {cell.room->Join(id, userId, properties, requestId), 0, {}};
          });
}

// Whether the player fits is decided inside the room's own work, not from the host's summary,
// which may lag behind joins and leaves still queued for the room.
void MultiplayerServiceHost::JoinExisting(Session& session, int64_t requestId, RoomEntry& room) {
    const std::string userId = session.userId;
    const JsonValue properties = session.properties;
    Enter(session, room, false, requestId, [userId, properties, requestId](RoomCell& cell, SessionId id) -> Entered {
        ServiceRoom& here = *cell.room;
        // A join can be queued behind the creation of a room whose plug-in then refuses it. That
        // join is told the room does not exist, instead of entering a room without its plug-in.
        if (cell.refused) return {0, ServiceErrorCode::RoomNotFound, "no room named " + cell.name};
        // The player's own inactive actor takes it back.
        if (const int actor = here.ActorOf(id)) {
            here.Rejoin(actor, id, requestId);
            return {actor, 0, {}};
        }
        // Tested after the lookup of an existing actor, so a player coming back to its own place
        // is not turned away because the room is full.
        if (here.IsFull()) return {0, ServiceErrorCode::RoomFull, "room " + cell.name + " is full"};
        return {here.Join(id, userId, properties, requestId), 0, {}};
    });
}

// Goes by the room and actor number the session still remembers. If either is missing, both are
// cleared so that no stale half is left behind, and the request fails at once without asking a
// room.
void MultiplayerServiceHost::Rejoin(Connection& connection, Session& session, int64_t requestId) {
    RoomEntry* room = FindRoomOf(session);
    if (!room || session.actor == 0) {
        session.room.clear();
        session.actor = 0;
        RoomFailed(connection, false, requestId, ServiceErrorCode::RejoinFailed,
                   "nothing to rejoin: the room or the player is gone");
        return;
    }
    const int actor = session.actor;
    Enter(session, *room, false, requestId, [actor, requestId](RoomCell& cell, SessionId id) -> Entered {
        // The actor may have been removed while this request was on its way, so the room checks
        // again that the session still owns that number.
        if (cell.refused || cell.room->ActorOf(id) != actor) {
            return {0, ServiceErrorCode::RejoinFailed, "nothing to rejoin: the room or the player is gone"};
        }
        cell.room->Rejoin(actor, id, requestId);
        return {actor, 0, {}};
    });
}

// Marks the session as in the room first, then asks the room, whose answer comes back through
// Settle. The session's earlier room and actor travel along so that a failed entry can be undone.
// Until Settle runs, actor 0 with inRoom set means the entry is still open.
void MultiplayerServiceHost::Enter(Session& session, RoomEntry& room, bool create, int64_t requestId,
                                   std::function<Entered(RoomCell& cell, SessionId session)> enter) {
    Entering entering;
    entering.session = session.id;
    // Tells attempts by one session apart. If a player joins with ticket 4, leaves, and joins the
    // same room with ticket 5, the answer to 4 no longer matches and is not taken for the answer
    // to 5.
    entering.ticket = ++session.entering;
    entering.room = room.summary.Room.Name;
    entering.serial = room.serial;
    entering.create = create;
    entering.requestId = requestId;
    entering.previousRoom = session.room;
    entering.previousActor = session.actor;
    session.room = room.summary.Room.Name;
    session.actor = 0;
    session.inRoom = true;
    // The session must be fully updated before this call: without loops the work and Settle both
    // run inside it, and Settle compares against the fields set above.
    InRoom(room, true, [this, enter = std::move(enter), entering = std::move(entering)](RoomCell& cell) mutable {
        Entered entered = enter(cell, entering.session);
        ToHost([this, entering = std::move(entering), entered = std::move(entered)] { Settle(entering, entered); });
    });
}

void MultiplayerServiceHost::Settle(const Entering& entering, const Entered& entered) {
    Session* session = FindSession(entering.session);
    const bool waiting =
        session && session->entering == entering.ticket && session->inRoom && session->room == entering.room;
    if (!waiting) {
        // The player left, or lost its connection, before the room answered: it leaves the room now.
        RoomEntry* entry = FindEntry(entering.room);
        // Actor 0 means the room let nobody in, so there is nothing to take back. A different
        // serial means the name now belongs to a later room, where the same actor number could be
        // somebody else.
        if (entered.actor == 0 || !entry || entry->serial != entering.serial) return;
        const int actor = entered.actor;
        const bool lost = !session || session->connection == 0;
        InRoom(*entry, true, [actor, lost](RoomCell& cell) {
            if (lost) {
                cell.room->Disconnect(actor);
            } else {
                cell.room->Leave(actor, false);
            }
        });
        return;
    }
    if (entered.actor != 0) {
        session->actor = entered.actor;
        return;
    }
    session->inRoom = false;
    const bool rejoin = entered.code == ServiceErrorCode::RejoinFailed;
    // A failed rejoin forgets the place, as there is nothing to return to. Any other failure puts
    // back what the session remembered before, so a player whose join to a full room failed can
    // still rejoin its earlier room.
    session->room = rejoin ? std::string() : entering.previousRoom;
    session->actor = rejoin ? 0 : entering.previousActor;
    if (Connection* connection = ConnectionOf(*session)) {
        RoomFailed(*connection, entering.create, entering.requestId, entered.code, entered.message);
    }
}

// Runs work on the room's loop, or at once without loops, then reports any change. Pass membership
// as true for work that may change who is in the room: it raises lastRequest, which Sweep compares
// to see whether such a request is still on its way.
void MultiplayerServiceHost::InRoom(RoomEntry& room, bool membership, std::function<void(RoomCell& cell)> work) {
    const uint64_t request = membership ? ++room.lastRequest : room.lastRequest;
    // The task holds the cell by shared pointer, so the room lives until work already queued for
    // it has run, even if its entry is gone from rooms_.
    auto run = [this, cell = room.cell, request, work = std::move(work)] {
        cell->seen = std::max(cell->seen, request);
        work(*cell);
        ReportFrom(*cell);
    };
    if (loops_) {
        loops_->Post(room.loop, std::move(run));
    } else {
        run();
    }
}

void MultiplayerServiceHost::ReportFrom(RoomCell& cell) {
    if (!cell.changed) return;
    cell.changed = false;
    // The report holds its own copy of the room's state, so the host can read it without touching
    // a room that lives on another loop. The seen number says which requests that state already
    // includes.
    RoomReport report{cell.name, cell.serial, cell.seen, cell.room->IsEmpty(), Summary(*cell.room)};
    ToHost([this, report = std::move(report)] { Apply(report); });
}

void MultiplayerServiceHost::RoomTick(RoomCell& cell) {
    cell.room->Tick();
    ReportFrom(cell);
}

void MultiplayerServiceHost::Apply(const RoomReport& report) {
    RoomEntry* entry = FindEntry(report.name);
    if (!entry || entry->serial != report.serial) return;
    entry->summary = report.summary;
    entry->empty = report.empty;
    entry->emptyAt = report.seen;
    // Only a candidate. A request may have been posted since the room made this report, so Sweep
    // decides.
    if (report.empty) maybeEmpty_.emplace_back(report.name, report.serial);
}

// Without loops the work runs inside the caller and no sweep follows here, so references to room
// entries further up the call stay valid.
void MultiplayerServiceHost::ToHost(std::function<void()> work) {
    if (!loops_) {
        work();
        return;
    }
    loops_->PostToHost([this, work = std::move(work)] {
        work();
        Sweep();
    });
}

void MultiplayerServiceHost::Sweep() {
    std::vector<std::pair<std::string, uint64_t>> candidates;
    // Takes the whole list away first, so the loop does not walk a vector that could grow under
    // it.
    candidates.swap(maybeEmpty_);
    for (const auto& [name, serial] : candidates) {
        const auto found = rooms_.find(name);
        if (found == rooms_.end() || found->second.serial != serial) continue;
        RoomEntry& entry = found->second;
        // A request to enter it may be on its way.
        if (!entry.empty || entry.emptyAt != entry.lastRequest) continue;
        Log::Info("Service: room ", name, " closed");
        // The cell and the loop number are taken out first because the erase below destroys the
        // entry.
        std::shared_ptr<RoomCell> cell = std::move(entry.cell);
        const size_t loop = entry.loop;
        rooms_.erase(found);
        // The plug-in ends on the room's own thread.
        if (loops_) {
            loops_->Post(loop, [cell = std::move(cell)]() mutable { cell.reset(); });
        } else {
            cell.reset();
        }
    }
}

void MultiplayerServiceHost::On(Connection& connection, const LeaveRoomFrame& frame) {
    Session* session = Connected(connection, frame.id);
    if (!session) return;
    if (!session->inRoom) {
        Refuse(connection, frame.id, "not in a room");
        return;
    }
    RoomEntry* room = FindRoomOf(*session);
    const int actor = session->actor;
    session->inRoom = false;
    session->room.clear();
    session->actor = 0;
    const bool inactive = frame.becomeInactive;
    // Actor 0 means the entry is still unanswered, so there is no number to remove yet. Settle
    // later finds inRoom cleared and takes the player out then.
    if (room && actor != 0) InRoom(*room, true, [actor, inactive](RoomCell& cell) { cell.room->Leave(actor, inactive); });
    // The client is answered without waiting for the room, which may still have the leave in its
    // queue.
    Send(connection, ServiceFrameCodec::Encode(LeftRoomFrame{.id = frame.id}));
    Send(connection, ServiceFrameCodec::Encode(ConnectedToMasterFrame{}));
}

void MultiplayerServiceHost::On(Connection& connection, const RaiseEventFrame& frame) {
    Session* session = Connected(connection, std::nullopt);
    if (!session) return;
    RoomEntry* room = session->inRoom ? FindRoomOf(*session) : nullptr;
    if (!room) {
        Refuse(connection, std::nullopt, "event " + std::to_string(frame.code) + " raised outside a room");
        return;
    }
    const int actor = session->actor;
    // Not a membership request: an event on its way should not hold up the closing of an empty
    // room.
    InRoom(*room, false, [actor, frame](RoomCell& cell) { cell.room->RaiseEvent(actor, frame); });
}

void MultiplayerServiceHost::On(Connection& connection, const SetPropertiesFrame& frame) {
    Session* session = Connected(connection, std::nullopt);
    if (!session) return;
    // Merged into a copy, so a refusal for size leaves the session's properties as they were. The
    // limit applies to the merged whole, not to the change alone.
    JsonValue merged = session->properties;
    ServiceFrameConversion::MergeMembers(merged, frame.properties);
    if (ServiceFrameConversion::TextBytes(merged) > ServiceFrameCodec::MaxPlayerPropertyBytes) {
        Refuse(connection, std::nullopt,
               "player properties would be over " + std::to_string(ServiceFrameCodec::MaxPlayerPropertyBytes) + " bytes");
        return;
    }
    session->properties = std::move(merged);
    // Outside a room the merged set is simply kept, and the next create or join hands it over
    // whole.
    if (!session->inRoom) return;
    const int actor = session->actor;
    // The room gets only the changes, since it received the full set when the player joined.
    const JsonValue changes = frame.properties;
    if (RoomEntry* room = FindRoomOf(*session)) {
        InRoom(*room, false, [actor, changes](RoomCell& cell) { cell.room->SetPlayerProperties(actor, changes); });
    }
}
