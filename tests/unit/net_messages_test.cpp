// The network match's messages: every kind survives the wire bit for bit,
// and a table of hostile packets is each refused with its own line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "core/shot_power.h"
#include "net/link.h"
#include "net/messages.h"

namespace vellicor {
namespace {

// The message is encoded, checked against the size limit, and decoded on the channel its kind
// belongs to. A decode failure prints the error and the wire text. The default value returned then
// lets the test fail on expectations instead of on an empty optional.
NetMessage RoundTrip(const NetMessage& message) {
  const std::string bytes = EncodeMessage(message);
  EXPECT_LE(bytes.size(), kMaxNetMessageBytes);
  DecodedMessage decoded = DecodeMessage(bytes, ChannelOf(message));
  EXPECT_TRUE(decoded.Message.has_value()) << decoded.Error << "\n" << bytes;
  return decoded.Message.value_or(NetMessage{});
}

TEST(NetMessages, EveryKindComesBackBitForBit) {
  HelloMessage hello;
  hello.GameVersion = "1.0.0";
  hello.Options = {GameType::NineBall, PhysicsModel::Real, true};
  hello.Player = "middle";
  const auto h = std::get<HelloMessage>(RoundTrip(hello));
  EXPECT_EQ(h.GameVersion, "1.0.0");
  EXPECT_EQ(h.Options.Game, GameType::NineBall);
  EXPECT_EQ(h.Options.Physics, PhysicsModel::Real);
  EXPECT_TRUE(h.Options.NameEightBallPocket);
  EXPECT_EQ(h.Player, "middle");

  // The rack is compared exactly and the seed is the largest 64-bit value. Both must survive the
  // text form without the loss a double-based JSON number would cause.
  const auto start = std::get<MatchStartMessage>(RoundTrip(MatchStartMessage{3, 5, 0.123456789012345, ~0ull}));
  EXPECT_EQ(start.Number, 3);
  EXPECT_EQ(start.Matches, 5);
  EXPECT_EQ(start.Rack, 0.123456789012345);
  EXPECT_EQ(start.Seed, ~0ull);

  // The power is exactly the maximum, the edge of the accepted range.
  const StrikeIntent strike{{0.6f, 0, -0.8f}, kMaxShotPower, {0.1f, -0.2f}};
  const auto intent = std::get<IntentMessage>(RoundTrip(IntentMessage{2, strike}));
  EXPECT_EQ(intent.Player, 2);
  const auto& s = std::get<StrikeIntent>(intent.Intent);
  // The comparison is byte by byte, not ==, so a changed sign of zero or a last-bit rounding would
  // fail too.
  EXPECT_EQ(std::memcmp(&s, &strike, sizeof s), 0);
  for (const ShotIntent& other : {ShotIntent{PlacementIntent{{0.25f, 0.05f, 1.5f}}},
                                  ShotIntent{ColourIntent{BallGroup::Yellow}}, ShotIntent{PocketIntent{PocketNumber::Of(6)}},
                                  ShotIntent{PushOutIntent{false}}, ShotIntent{PushOutAnswerIntent{true}}}) {
    // The other intent kinds are checked by re-encoding the decoded message. Identical text means
    // every encoded field came back.
    EXPECT_EQ(EncodeMessage(RoundTrip(IntentMessage{1, other})), EncodeMessage(IntentMessage{1, other}));
  }

  const auto rest = std::get<RestMessage>(RoundTrip(RestMessage{17, 0x0123456789abcdefULL}));
  EXPECT_EQ(rest.Shot, 17);
  EXPECT_EQ(rest.Hash, 0x0123456789abcdefULL);

  TableMessage table;
  table.Shot = 4;
  // Every ball gets distinct values, and ball 8 gets the Eight group. Pocket runs 0 to 6 and the
  // sink counter equals the index, so a swapped or dropped ball would change the text.
  for (int i = 0; i < kBallCount; ++i) {
    table.Balls[i].Matrix = IdentityMatrix();
    table.Balls[i].Matrix.m[0][1] = -0.3f;
    table.Balls[i].Matrix.m[3][0] = 0.01f * i;
    table.Balls[i].Matrix.m[3][1] = 0.05f;
    table.Balls[i].Matrix.m[3][2] = -1.9f + 0.1f * i;
    table.Balls[i].Group = i == 8 ? BallGroup::Eight : BallGroup::Red;
    table.Balls[i].Pocket = static_cast<std::int16_t>(i % 7);
    table.Balls[i].SinkCounter = static_cast<std::int16_t>(i);
  }
  table.State = 7;
  table.Match.CurrentPlayer = 2;
  table.Match.Groups = {BallGroup::Yellow, BallGroup::Red};
  table.Match.Fouls = {1, 2};
  table.Match.PushOutState = PushOut::Choose;
  table.Match.Type = GameType::NineBall;
  table.Winner = 1;
  table.Foul = true;
  const std::string wire = EncodeMessage(table);
  EXPECT_EQ(EncodeMessage(RoundTrip(table)), wire);
  // The table message is the largest kind, so its size bounds the others.
  EXPECT_LT(wire.size(), 8000u) << "the whole table fits one packet with room to spare";

  const AimMessage aim{{0.5f, 0.3f, 2.5f}, {0.1f, 0.05f, 1.0f}, 2.5f};
  const auto a = std::get<AimMessage>(RoundTrip(aim));
  EXPECT_EQ(std::memcmp(&a, &aim, sizeof a), 0);
}

// The record's line of a strike at this power, the rest of it valid.
std::string StrikeAt(const char* power) {
  // Direction (1,0,0) and hit (0,0) are valid, so any refusal comes from the power text spliced in
  // raw.
  return std::string("{\"player\":1,\"strike\":{\"direction\":[\"0x1p+0\",\"0x0p+0\",\"0x0p+0\"],\"power\":\"") +
         power + "\",\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}";
}

// The first occurrence of from is replaced. If from is absent, the table comes back valid and
// unchanged, and the case then fails because decoding succeeds.
std::string TableWith(const std::string& from, const std::string& to) {
  TableMessage table;
  for (auto& ball : table.Balls) ball.Matrix = IdentityMatrix();
  table.State = 2;
  // The table is encoded with identity matrices and state 2, so each case alters a known-good
  // message.
  std::string text = EncodeMessage(table);
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(NetMessages, HostilePacketsAreRefusedWithOneLine) {
  struct Case {
    const char* name;
    std::string bytes;
    NetChannel channel;
    const char* error;
  };
  // This is 60000 bytes, under the size limit, so it reaches the parser and is refused for its
  // depth, not its length.
  const std::string deep = std::string(30000, '[') + std::string(30000, ']');
  // Each case must be refused for its own reason. The power texts 0x1.ep+2 (7.5) and 0x1p-3
  // (0.125) fall on either side of the accepted range. Aim and intent each have a fixed channel,
  // so the same bytes on the other channel are refused. The escape code in an unknown name is
  // reported as \x1b, so control bytes never reach the error text.
  const Case cases[] = {
      {"empty", "", NetChannel::Reliable, "an empty message"},
      {"too long", std::string(kMaxNetMessageBytes + 1, ' '), NetChannel::Reliable, "above the limit of 65536"},
      {"not json", "{\"shot\":", NetChannel::Reliable, "not valid JSON"},
      {"nested deep", deep, NetChannel::Reliable, "nested deeper"},
      {"not an object", "[1,2]", NetChannel::Reliable, "not a JSON object"},
      {"unknown kind", "{\"launch\":{}}", NetChannel::Reliable, "unknown message \"launch\""},
      {"text escaped", "{\"a\\u001b[2J\":1}", NetChannel::Reliable, "unknown message \"a\\x1b[2J\""},
      {"refusal control", "{\"refuse\":\"fine\\u001b]0;owned\\u0007\"}", NetChannel::Reliable, "not one line of plain text"},
      {"two kinds", "{\"hello\":{},\"aim\":{}}", NetChannel::Reliable, "not one message"},
      {"ball player", "{\"player\":3,\"pocket\":1}", NetChannel::Reliable, "player 3 is not 1 or 2"},
      {"two decisions", "{\"player\":1,\"pocket\":1,\"colour\":\"red\"}", NetChannel::Reliable, "exactly one kind"},
      {"pocket 7", "{\"player\":1,\"pocket\":7}", NetChannel::Reliable, "pocket 7 is not 1 to 6"},
      {"huge pocket", "{\"player\":1,\"pocket\":18446744073709551615}", NetChannel::Reliable, "out of range"},
      {"colour", "{\"player\":1,\"colour\":\"eight\"}", NetChannel::Reliable, "not \"red\" or \"yellow\""},
      {"power above", StrikeAt("0x1.ep+2"), NetChannel::Reliable, "above the power indicator's maximum"},
      {"power below", StrikeAt("0x1p-3"), NetChannel::Reliable, "outside the power indicator's range"},
      {"power decimal", StrikeAt("5.0"), NetChannel::Reliable, "not a hexadecimal number"},
      {"power nan", StrikeAt("nan"), NetChannel::Reliable, "not a hexadecimal number"},
      {"power huge", StrikeAt("0x1p+9999"), NetChannel::Reliable, "not a hexadecimal number"},
      {"direction", "{\"player\":1,\"strike\":{\"direction\":[\"0x1p+0\",\"0x1p+0\",\"0x0p+0\"],\"power\":\"0x1p+1\","
                    "\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}", NetChannel::Reliable, "not horizontal"},
      {"hit point", "{\"player\":1,\"strike\":{\"direction\":[\"0x1p+0\",\"0x0p+0\",\"0x0p+0\"],\"power\":\"0x1p+1\","
                    "\"hit\":[\"0x1p+0\",\"0x0p+0\"]}}", NetChannel::Reliable, "off the part of the ball"},
      {"placement off", "{\"player\":2,\"placement\":[\"0x1.2p+0\",\"0x1.99999ap-5\",\"0x0p+0\"]}",
       NetChannel::Reliable, "off the table"},
      {"hash", "{\"shot\":1,\"hash\":\"XYZ\"}", NetChannel::Reliable, "16 lowercase hexadecimal digits"},
      {"shot 0", "{\"shot\":0,\"hash\":\"0123456789abcdef\"}", NetChannel::Reliable, "the shot's number 0"},
      {"hello field", "{\"hello\":{\"protocol\":1,\"version\":\"1\",\"game\":\"eight-ball\",\"physics\":\"real\","
                      "\"name_eight_pocket\":false,\"player\":\"person\",\"path\":\"/etc\"}}",
       NetChannel::Reliable, "unknown field \"path\""},
      {"hello version", "{\"hello\":{\"protocol\":1,\"version\":\"%s%n\",\"game\":\"eight-ball\",\"physics\":\"real\","
                        "\"name_eight_pocket\":false,\"player\":\"person\"}}",
       NetChannel::Reliable, "not digits and dots"},
      {"match rack", "{\"match\":{\"number\":1,\"matches\":1,\"rack\":\"0x1p+0\",\"seed\":1}}", NetChannel::Reliable,
       "outside [0, 1)"},
      {"table ball count", TableWith("\"balls\":[{", "\"balls\":[{\"matrix\":[],\"group\":\"none\",\"pocket\":0,\"sink\":0},{"), NetChannel::Reliable,
       "not a list of 16"},
      {"table ball off", TableWith("\"0x1p+0\"]", "\"0x1p+3\"]"), NetChannel::Reliable, "is not a placement"},
      {"table state", TableWith("\"state\":2", "\"state\":12"), NetChannel::Reliable, "the game's state 12"},
      {"table group", TableWith("\"groups\":[\"none\"", "\"groups\":[\"cue\""), NetChannel::Reliable,
       "group is the cue ball"},
      {"aim reliable", EncodeMessage(AimMessage{{0, 1, 3}, {0, 0, 0}, 1}), NetChannel::Reliable, "wrong channel"},
      {"intent unreliable", "{\"player\":1,\"pocket\":1}", NetChannel::Unreliable, "wrong channel"},
      {"aim eye", EncodeMessage(AimMessage{{0, 100, 3}, {0, 0, 0}, 1}), NetChannel::Unreliable, "too far"},
      {"aim power", EncodeMessage(AimMessage{{0, 1, 3}, {0, 0, 0}, 9}), NetChannel::Unreliable,
       "outside the power indicator's range"},
      {"record note", "{\"resync\":1,\"guest_hash\":\"0123456789abcdef\"}", NetChannel::Reliable,
       "a record line that is no message"},
      {"wrong type", "{\"player\":\"1\",\"pocket\":1}", NetChannel::Reliable, "not a whole number"},
  };
  // Each refused packet must yield no message and an error containing the expected phrase. The
  // error must be one line of printable ASCII, 0x20 to 0x7e.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedMessage decoded = DecodeMessage(c.bytes, c.channel);
    EXPECT_FALSE(decoded.Message.has_value());
    EXPECT_NE(decoded.Error.find(c.error), std::string::npos) << decoded.Error;
    EXPECT_EQ(decoded.Error.find('\n'), std::string::npos);
    for (char ch : decoded.Error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << decoded.Error;
  }
}

TEST(NetMessages, HellosThatDifferNameWhat) {
  HelloMessage host, guest;
  host.GameVersion = guest.GameVersion = "1.0.0";
  // Matching hellos give an empty string.
  EXPECT_EQ(HelloMismatch(host, guest), "");
  guest.Options.Physics = PhysicsModel::Real;
  // Physics is the only difference here, so it is the one named, host value first.
  EXPECT_EQ(HelloMismatch(host, guest), "the physics: fixed-tick here, real there");
  guest.Options.Physics = host.Options.Physics;
  guest.GameVersion = "1.0.1";
  EXPECT_EQ(HelloMismatch(host, guest), "the game version: 1.0.0 here, 1.0.1 there");
  guest.Protocol = 2;
  // Version and protocol both differ now, yet only the protocol is named, so it is checked ahead
  // of the version.
  EXPECT_EQ(HelloMismatch(host, guest), "the protocol version: 1 here, 2 there");
}

TEST(NetAddresses, HostAndPortAreChecked) {
  std::string error;
  const auto full = ParseNetAddress("127.0.0.1:47470", "0.0.0.0", error);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->Host, "127.0.0.1");
  EXPECT_EQ(full->Port, 47470);
  // A bare port takes the default host passed as the second argument.
  const auto port = ParseNetAddress("5000", "0.0.0.0", error);
  ASSERT_TRUE(port.has_value());
  EXPECT_EQ(port->Host, "0.0.0.0");
  // The refused inputs are an empty port, a port above 65535, a space in the host, an empty host,
  // a negative port and a semicolon.
  for (const char* bad : {"host:", "host:65536", "a b:1", ":12", "x:-1", "h;rm:1"}) {
    EXPECT_FALSE(ParseNetAddress(bad, "0.0.0.0", error).has_value()) << bad;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Polls both links until pred holds or two seconds pass.
template <typename Pred>
bool PollUntil(NetLink& a, NetLink& b, std::optional<NetEvent>& fromA, std::optional<NetEvent>& fromB, Pred pred) {
  // Each side is polled for up to 5 ms a round. Only the latest event from each side is kept, so
  // callers reset both before waiting for a new one. The loop ends after two seconds at most, and
  // pred is asked once more for the result.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!pred() && std::chrono::steady_clock::now() < end) {
    if (auto e = a.Poll(5)) fromA = std::move(e);
    if (auto e = b.Poll(5)) fromB = std::move(e);
  }
  return pred();
}

TEST(NetLinks, LoopbackCarriesMessagesAndDropsAPeerThatBreaksTheProtocol) {
  std::string error;
  // Port 0 lets the system choose. LocalPort reports the chosen port to the guest.
  auto host = NetLink::Host({"127.0.0.1", 0}, error);
  ASSERT_TRUE(host) << error;
  auto guest = NetLink::Join({"127.0.0.1", host->LocalPort()}, error);
  ASSERT_TRUE(guest) << error;
  std::optional<NetEvent> atHost, atGuest;
  ASSERT_TRUE(PollUntil(*host, *guest, atHost, atGuest, [&] { return host->Connected() && guest->Connected(); }));

  // Clearing the connect events keeps them from satisfying the next wait.
  atHost.reset();
  ASSERT_TRUE(guest->Send(IntentMessage{2, PocketIntent{PocketNumber::Of(4)}}));
  ASSERT_TRUE(PollUntil(*host, *guest, atHost, atGuest, [&] { return atHost.has_value(); }));
  ASSERT_EQ(atHost->What, NetEvent::Kind::Message);
  EXPECT_EQ(std::get<PocketIntent>(std::get<IntentMessage>(atHost->Message).Intent).Pocket.Number(), 4);
  EXPECT_GT(guest->Counters().BytesSent, 0u);
  // The host counts exactly one message: this intent.
  EXPECT_EQ(host->Counters().MessagesReceived, 1u);

  // A packet that is no message of ours: the host drops the guest with
  // the problem's line, and the guest hears that it is gone.
  atHost.reset();
  atGuest.reset();
  // Raw bytes bypass the encoder, so a player number the decoder refuses can be sent.
  ASSERT_TRUE(guest->SendBytes("{\"player\":9,\"pocket\":1}", NetChannel::Reliable));
  ASSERT_TRUE(PollUntil(*host, *guest, atHost, atGuest, [&] { return atHost.has_value() && atGuest.has_value(); }));
  EXPECT_EQ(atHost->What, NetEvent::Kind::Broken);
  // The host reports the decoder's own one-line error, word for word.
  EXPECT_EQ(atHost->Text, "player 9 is not 1 or 2");
  EXPECT_FALSE(host->Connected());
  EXPECT_EQ(atGuest->What, NetEvent::Kind::Disconnected);
}

}  // namespace
}  // namespace vellicor
