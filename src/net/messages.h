// The messages two games exchange to play one match over the network
// (docs/network.md). Each message is one JSON object, at most 64 KiB, in one
// ENet packet: the players' decisions and the table's hash after every shot
// travel as the very lines of the match record, so that a match on the wire
// and on disk read alike; the rest (handshake, the host's table for a
// resynchronisation, the watcher's aim view) are the network's own.
//
// Everything received is outside input: DecodeMessage checks the size, the
// shape and every field (ball indices, positions on the table, strengths
// within the power indicator's range) before anything is built from it, and
// answers one line when it refuses. No text received is ever used as a
// path, a command or a format; the few strings kept (a version, a refusal's
// reason) are checked to be plain printable text before they are printed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/math.h"
#include "physics/table_world.h"
#include "rules/rules.h"
#include "rules/shot_intent.h"

namespace vellicor {

inline constexpr int kNetProtocolVersion = 1;
inline constexpr std::size_t kMaxNetMessageBytes = 64 * 1024;
inline constexpr std::uint16_t kDefaultNetPort = 47470;
// At most this many aim views a second go out while a player aims.
inline constexpr int kAimViewsPerSecond = 10;

// The two channels of the connection.
enum class NetChannel : std::uint8_t {
  Reliable = 0,    // ordered and acknowledged: everything but the aim view
  Unreliable = 1,  // the aim view: the newest one is all that matters
};
inline constexpr std::size_t kNetChannelCount = 2;

// The options both sides must share to play one match.
struct NetMatchOptions {
  GameType Game = GameType::EightBall;
  PhysicsModel Physics = PhysicsModel::FixedTick;
  bool NameEightBallPocket = false;
};

// The first message of each side: the guest's on connecting, the host's in
// answer once the guest's fits.
struct HelloMessage {
  int Protocol = kNetProtocolVersion;
  std::string GameVersion;  // "1.0.0": digits and dots only
  NetMatchOptions Options;
  // Who plays this side's turns: "person", or the computer's level ("low",
  // "middle", "high", "master").
  std::string Player = "person";
};

// The host's answer to a hello that does not fit: what differs, one line.
struct RefuseMessage {
  std::string Reason;
};

// A match begins: the host's rack. Number counts the matches of this
// connection from 1; Matches is how many the host means to play (0: open).
struct MatchStartMessage {
  std::int64_t Number = 1;
  std::int64_t Matches = 0;
  double Rack = 0;  // in [0, 1)
  std::uint64_t Seed = 0;
};

// A player's decision, as a record line: player 1 or 2 and the intent.
struct IntentMessage {
  int Player = 1;
  ShotIntent Intent{};
};

// The table's hash once a shot is at rest and judged, as a record line.
struct RestMessage {
  int Shot = 1;
  std::uint64_t Hash = 0;
};

// The host's whole table at rest, for a guest whose hash differed.
struct TableMessage {
  int Shot = 1;
  struct Ball {
    Matrix4 Matrix{};
    BallGroup Group = BallGroup::None;
    std::int16_t Pocket = 0;
    std::int16_t SinkCounter = 0;
  };
  std::array<Ball, kBallCount> Balls{};
  std::int32_t State = 0;  // the game's state, 1 to 11
  MatchState Match;
  std::int16_t Winner = 0;
  bool Foul = false;
};

// What the player who aims sees: the play camera and the strength on his
// power indicator.
struct AimMessage {
  Vector3 Eye{};
  Vector3 LookAt{};
  float Power = 0;
};

using NetMessage = std::variant<HelloMessage, RefuseMessage, MatchStartMessage, IntentMessage, RestMessage,
                                TableMessage, AimMessage>;

// The channel a message travels on.
NetChannel ChannelOf(const NetMessage& message);

// The message as the bytes of one packet.
std::string EncodeMessage(const NetMessage& message);

struct DecodedMessage {
  std::optional<NetMessage> Message;
  std::string Error;  // one line when Message is empty
};

// Reads one packet received on channel. Never trusts the bytes: anything
// that is not exactly a message of this protocol, on its own channel, with
// every field in range, is refused with one line.
DecodedMessage DecodeMessage(std::string_view bytes, NetChannel channel);

// "1.0.0", the game version the hello carries.
std::string NetGameVersion();

// What differs between two sides' hellos ("the physics: real here, classic
// there"), or "" when they fit.
std::string HelloMismatch(const HelloMessage& ours, const HelloMessage& theirs);

}  // namespace vellicor
