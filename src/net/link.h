// NetLink: the connection between the two games of a network match, over
// ENet (reliable UDP): one peer only, two channels (NetChannel), packets of
// at most kMaxNetMessageBytes. The host listens only while its NetLink
// lives; the guest connects to it. A peer that stops answering for
// kNetSilenceSeconds counts as gone.
//
// One thread: the owner calls Poll often (each frame); every send and
// receive happens inside it or inside Send.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace vellicor {

inline constexpr int kNetSilenceSeconds = 10;
// The largest packet ENet puts together: above the protocol's limit
// (kMaxNetMessageBytes), which the decoder enforces with a line.
inline constexpr std::size_t kMaxNetPacketBytes = 2 * kMaxNetMessageBytes;

// "HOST:PORT" or "PORT" (the host's address then defaults), checked: the
// host a dotted IPv4 address or a name of letters, digits, dots and
// hyphens, the port 0 to 65535 (0: any free port, for a host).
struct NetAddress {
  std::string Host;
  std::uint16_t Port = kDefaultNetPort;
};
std::optional<NetAddress> ParseNetAddress(const std::string& text, const std::string& defaultHost,
                                          std::string& error);

struct NetEvent {
  enum class Kind {
    Connected,     // the other side is there (a guest connected, or the host answered)
    Message,       // a message, decoded and checked
    Broken,        // the other side sent something this protocol refuses: disconnected
    Disconnected,  // the other side left, or fell silent
  };
  Kind What = Kind::Connected;
  NetMessage Message{};
  // Broken: the problem, one line; Disconnected: "silent for 10 s" when
  // the peer fell silent, else empty.
  std::string Text;
};

// ENet's own counters of what went through the socket (its protocol
// headers, acknowledgements and resends included).
struct NetCounters {
  std::uint64_t BytesSent = 0, BytesReceived = 0;
  std::uint64_t PacketsSent = 0, PacketsReceived = 0;
  std::uint64_t MessagesSent = 0, MessagesReceived = 0;
};

class NetLink {
 public:
  ~NetLink();
  NetLink(const NetLink&) = delete;
  NetLink& operator=(const NetLink&) = delete;

  // Listens on address (port 0: a free one); null and error when it cannot.
  static std::unique_ptr<NetLink> Host(const NetAddress& address, std::string& error);
  // Starts connecting to a host; the Connected event says it answered.
  static std::unique_ptr<NetLink> Join(const NetAddress& address, std::string& error);

  // The port this side listens on (a host), or uses.
  std::uint16_t LocalPort() const;

  // The next event, waiting up to timeoutMs for one (0: only what is
  // already there). Nothing: no event yet.
  std::optional<NetEvent> Poll(std::uint32_t timeoutMs);
  // Queues a message on its channel and sends it at the next Poll (or now).
  // False when there is no peer.
  bool Send(const NetMessage& message);
  // Sends these bytes as they are (up to kMaxNetPacketBytes): for the
  // tests, which must send what the encoder never would.
  bool SendBytes(std::string_view bytes, NetChannel channel);
  // Sends what is queued without waiting for anything.
  void Flush();
  bool Connected() const { return peer_ != nullptr && connected_; }
  // Says goodbye and waits up to timeoutMs for the peer to acknowledge it.
  void Close(std::uint32_t timeoutMs);
  // The peer broke the protocol: it is dropped at once.
  void Drop();

  NetCounters Counters() const;

  // Test-only: a shorter silence than kNetSilenceSeconds.
  void SetSilenceMs(std::uint32_t ms) { silenceMs_ = ms; }

 private:
  NetLink() = default;
  bool Open(const NetAddress* listen, std::string& error);
  // Milliseconds since the peer was last heard (any datagram, pings too).
  std::uint32_t SilentFor() const;

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::uint32_t connectedAt_ = 0;  // ENet's milliseconds
  std::uint32_t silenceMs_ = kNetSilenceSeconds * 1000u;
  std::uint32_t polledAt_ = 0;     // the last Poll
  std::uint32_t resumedAt_ = 0;    // the first Poll after a stall of this side's own
  std::uint64_t messagesSent_ = 0, messagesReceived_ = 0;
};

}  // namespace vellicor
