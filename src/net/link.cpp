#include "net/link.h"

#include <cstdlib>
#include <cstring>

#include <enet/enet.h>

#include "core/text.h"

namespace vellicor {

namespace {

bool EnetReady() {
  static const bool ready = enet_initialize() == 0;
  return ready;
}

constexpr std::uint32_t kSilenceMs = kNetSilenceSeconds * 1000;
// ENet's own timeout is left well beyond ours: it runs before the socket is
// read, so after a stall of this side's own it would blame a peer whose
// datagrams are waiting unread. Our check (SilentFor) runs after the read.
constexpr std::uint32_t kEnetTimeoutMs = 3 * kSilenceMs;
// A gap between two polls longer than this is a stall of this side's own:
// the peer's silence is counted from the poll after it.
constexpr std::uint32_t kStallMs = 1000;

bool HostCharacters(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<NetAddress> ParseNetAddress(const std::string& text, const std::string& defaultHost,
                                          std::string& error) {
  NetAddress address;
  std::string port = text;
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    address.Host = text.substr(0, colon);
    port = text.substr(colon + 1);
  } else {
    address.Host = defaultHost;
  }
  if (!HostCharacters(address.Host)) {
    error = "'" + EscapeText(text.substr(0, 80)) + "' is not HOST:PORT (the host: an address or a name)";
    return std::nullopt;
  }
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::atol(port.c_str()) > 65535) {
    error = "'" + EscapeText(text.substr(0, 80)) + "' has no port 0 to 65535";
    return std::nullopt;
  }
  address.Port = static_cast<std::uint16_t>(std::atol(port.c_str()));
  return address;
}

NetLink::~NetLink() {
  if (peer_ != nullptr) enet_peer_reset(peer_);
  if (host_ != nullptr) enet_host_destroy(host_);
}

bool NetLink::Open(const NetAddress* listen, std::string& error) {
  if (!EnetReady()) {
    error = "the network library did not start";
    return false;
  }
  ENetAddress address{};
  if (listen != nullptr) {
    address.host = ENET_HOST_ANY;
    if (listen->Host != "0.0.0.0" && enet_address_set_host(&address, listen->Host.c_str()) != 0) {
      error = "cannot resolve " + EscapeText(listen->Host);
      return false;
    }
    address.port = listen->Port;
  }
  // One peer: a second guest is turned away by ENet itself.
  host_ = enet_host_create(listen != nullptr ? &address : nullptr, 1, kNetChannelCount, 0, 0);
  if (host_ == nullptr) {
    error = listen != nullptr ? "cannot listen on " + EscapeText(listen->Host) + ":" + std::to_string(listen->Port) +
                                    " (in use, or not an address of this machine)"
                              : "cannot open a network socket";
    return false;
  }
  // A packet above this is never put together, whatever its fragments say.
  // It lies above the protocol's own limit, so that a message too large
  // reaches the decoder, which refuses it with a line, instead of being
  // dropped by ENet without a word.
  host_->maximumPacketSize = kMaxNetPacketBytes;
  host_->maximumWaitingData = 2 * kMaxNetPacketBytes;
  return true;
}

std::unique_ptr<NetLink> NetLink::Host(const NetAddress& address, std::string& error) {
  std::unique_ptr<NetLink> link(new NetLink());
  if (!link->Open(&address, error)) return nullptr;
  return link;
}

std::unique_ptr<NetLink> NetLink::Join(const NetAddress& address, std::string& error) {
  std::unique_ptr<NetLink> link(new NetLink());
  if (!link->Open(nullptr, error)) return nullptr;
  ENetAddress to{};
  if (enet_address_set_host(&to, address.Host.c_str()) != 0) {
    error = "cannot resolve " + EscapeText(address.Host);
    return nullptr;
  }
  to.port = address.Port;
  link->peer_ = enet_host_connect(link->host_, &to, kNetChannelCount, 0);
  if (link->peer_ == nullptr) {
    error = "cannot connect to " + EscapeText(address.Host);
    return nullptr;
  }
  enet_peer_timeout(link->peer_, 0, kEnetTimeoutMs, kEnetTimeoutMs);
  return link;
}

std::uint16_t NetLink::LocalPort() const {
  ENetAddress address{};
  if (enet_socket_get_address(host_->socket, &address) != 0) return 0;
  return address.port;
}

std::optional<NetEvent> NetLink::Poll(std::uint32_t timeoutMs) {
  const std::uint32_t now = enet_time_get();
  if (polledAt_ != 0 && now - polledAt_ > kStallMs) resumedAt_ = now;
  polledAt_ = now;
  ENetEvent event;
  while (enet_host_service(host_, &event, timeoutMs) > 0) {
    NetEvent out;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        peer_ = event.peer;
        connected_ = true;
        connectedAt_ = enet_time_get();
        enet_peer_timeout(peer_, 0, kEnetTimeoutMs, kEnetTimeoutMs);
        out.What = NetEvent::Kind::Connected;
        return out;
      case ENET_EVENT_TYPE_RECEIVE: {
        const std::string_view bytes(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        const NetChannel channel = event.channelID == 0 ? NetChannel::Reliable : NetChannel::Unreliable;
        DecodedMessage decoded = DecodeMessage(bytes, channel);
        enet_packet_destroy(event.packet);
        if (!decoded.Message) {
          Drop();
          out.What = NetEvent::Kind::Broken;
          out.Text = decoded.Error;
          return out;
        }
        ++messagesReceived_;
        out.What = NetEvent::Kind::Message;
        out.Message = std::move(*decoded.Message);
        return out;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer != peer_) continue;
        peer_ = nullptr;
        connected_ = false;
        out.What = NetEvent::Kind::Disconnected;
        return out;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    timeoutMs = 0;
  }
  // ENet notices a dead peer only at its next resend, which backs off to
  // seconds; a live peer is heard at least at every ping (half a second).
  // Checked once the socket is drained, so that a long pause of our own
  // is not taken for the peer's silence.
  if (connected_ && SilentFor() >= silenceMs_) {
    enet_peer_reset(peer_);
    peer_ = nullptr;
    connected_ = false;
    NetEvent out;
    out.What = NetEvent::Kind::Disconnected;
    out.Text = "silent for " + std::to_string(silenceMs_ / 1000) + " s";
    return out;
  }
  return std::nullopt;
}

std::uint32_t NetLink::SilentFor() const {
  // ENet's times wrap around; a peer not heard since it connected counts
  // from the connection.
  const std::uint32_t now = enet_time_get();
  std::uint32_t heard = peer_->lastReceiveTime;
  if (heard == 0 || connectedAt_ - heard < 0x80000000u) heard = connectedAt_;
  // This side did not listen while it stalled: the peer is given the whole
  // silence again from the poll that ended the stall.
  if (resumedAt_ != 0 && resumedAt_ - heard < 0x80000000u) heard = resumedAt_;
  return now - heard;
}

bool NetLink::Send(const NetMessage& message) { return SendBytes(EncodeMessage(message), ChannelOf(message)); }

bool NetLink::SendBytes(std::string_view bytes, NetChannel channel) {
  if (!Connected() || bytes.size() > kMaxNetPacketBytes) return false;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  ++messagesSent_;
  return true;
}

void NetLink::Flush() { enet_host_flush(host_); }

void NetLink::Close(std::uint32_t timeoutMs) {
  if (peer_ == nullptr) return;
  enet_peer_disconnect_later(peer_, 0);
  ENetEvent event;
  std::uint32_t waited = 0;
  while (peer_ != nullptr && waited < timeoutMs) {
    const int got = enet_host_service(host_, &event, 10);
    waited += 10;
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT) peer_ = nullptr;
  }
  if (peer_ != nullptr) enet_peer_reset(peer_);
  peer_ = nullptr;
  connected_ = false;
}

void NetLink::Drop() {
  if (peer_ == nullptr) return;
  // Tells the peer once, without waiting; nothing more is read from it.
  enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  connected_ = false;
}

NetCounters NetLink::Counters() const {
  NetCounters c;
  c.BytesSent = host_->totalSentData;
  c.BytesReceived = host_->totalReceivedData;
  c.PacketsSent = host_->totalSentPackets;
  c.PacketsReceived = host_->totalReceivedPackets;
  c.MessagesSent = messagesSent_;
  c.MessagesReceived = messagesReceived_;
  return c;
}

}  // namespace vellicor
