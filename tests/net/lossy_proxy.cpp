// A bad network between two loopback programs, for the network match's
// tests: listens on 127.0.0.1 (a free port, printed as "port N" on standard
// output), forwards every datagram of the first sender to the target and
// the target's answers back, drops a share of them and holds each of the
// rest for a random delay (so they may also arrive out of order), all from
// a fixed seed. Ends after the given seconds, or after SIGTERM, printing
// its figures on one line.
//
//   vellicor-test-lossy-proxy TARGET_PORT DROP_PERCENT MAX_DELAY_MS SECONDS SEED
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <random>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;
void OnTerm(int) { stop = 1; }

using Clock = std::chrono::steady_clock;

struct Held {
  Clock::time_point due;
  bool toTarget;
  std::vector<char> bytes;
  bool operator>(const Held& other) const { return due > other.due; }
};

sockaddr_in Loopback(unsigned short port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s TARGET_PORT DROP_PERCENT MAX_DELAY_MS SECONDS SEED\n", argv[0]);
    return 2;
  }
  const int targetPort = std::atoi(argv[1]);
  const int dropPercent = std::atoi(argv[2]);
  const int maxDelay = std::atoi(argv[3]);
  const int seconds = std::atoi(argv[4]);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)));
  if (targetPort < 1 || targetPort > 65535 || dropPercent < 0 || dropPercent > 100 || maxDelay < 0 || seconds < 1) {
    std::fprintf(stderr, "lossy-proxy: bad arguments\n");
    return 2;
  }
  std::signal(SIGTERM, OnTerm);
  std::signal(SIGINT, OnTerm);

  const int listener = socket(AF_INET, SOCK_DGRAM, 0);
  const int upstream = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in any = Loopback(0);
  if (listener < 0 || upstream < 0 || bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    std::perror("lossy-proxy");
    return 1;
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
  std::printf("port %d\n", ntohs(bound.sin_port));
  std::fflush(stdout);

  const sockaddr_in target = Loopback(static_cast<unsigned short>(targetPort));
  sockaddr_in client{};
  bool haveClient = false;
  std::priority_queue<Held, std::vector<Held>, std::greater<>> held;
  std::uniform_int_distribution<int> percent(0, 99), delay(0, maxDelay);
  long seen = 0, dropped = 0, forwarded = 0;
  double delaySum = 0;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  std::vector<char> buffer(70000);

  while (!stop && Clock::now() < end) {
    pollfd fds[2] = {{listener, POLLIN, 0}, {upstream, POLLIN, 0}};
    poll(fds, 2, 2);
    for (int k = 0; k < 2; ++k) {
      if ((fds[k].revents & POLLIN) == 0) continue;
      sockaddr_in from{};
      socklen_t fromLength = sizeof from;
      const ssize_t got = recvfrom(fds[k].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                   &fromLength);
      if (got < 0) continue;
      if (k == 0 && !haveClient) {
        client = from;
        haveClient = true;
      }
      // Only the first sender and the target take part.
      if (k == 0 && (from.sin_port != client.sin_port || from.sin_addr.s_addr != client.sin_addr.s_addr)) continue;
      ++seen;
      if (percent(random) < dropPercent) {
        ++dropped;
        continue;
      }
      const int wait = delay(random);
      delaySum += wait;
      held.push({Clock::now() + std::chrono::milliseconds(wait), k == 0,
                 std::vector<char>(buffer.begin(), buffer.begin() + got)});
    }
    while (!held.empty() && held.top().due <= Clock::now()) {
      const Held& h = held.top();
      if (h.toTarget) {
        sendto(upstream, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
      } else if (haveClient) {
        sendto(listener, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
      }
      ++forwarded;
      held.pop();
    }
  }
  std::printf("datagrams %ld, dropped %ld (%.1f %%), forwarded %ld, mean delay %.1f ms\n", seen, dropped,
              seen > 0 ? 100.0 * dropped / seen : 0.0, forwarded, forwarded > 0 ? delaySum / forwarded : 0.0);
  close(listener);
  close(upstream);
  return 0;
}
