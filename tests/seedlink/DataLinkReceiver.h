// A DataLink server for tests, written from the protocol's description: answers ID with its
// capabilities (WRITE, PACKETSIZE:512), checks every WRITE byte for byte (stream id, times,
// flags, size and a 512-byte record that says the same) and acknowledges it, except where its
// plan says to close the connection instead or to refuse a packet.
#ifndef PARVANE_TESTS_SEEDLINK_DATALINKRECEIVER_H
#define PARVANE_TESTS_SEEDLINK_DATALINKRECEIVER_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class DataLinkReceiver {
public:
    // closeAfter[i]: connection i is closed, unanswered, once it has sent that many WRITE
    // messages (connections beyond the list are never closed). refuse: the WRITE messages (by
    // their count over all connections, from 0) answered with ERROR.
    explicit DataLinkReceiver(std::vector<int> closeAfter = {}, std::set<int> refuse = {});
    ~DataLinkReceiver();

    int port() const { return port_; }
    // Waits (at most a minute) until n records have been acknowledged.
    bool waitForAcknowledged(size_t n);
    // The records acknowledged, in order; the ID lines received; what broke the rules.
    std::vector<std::string> acknowledged() const;
    std::vector<std::string> ids() const;
    std::vector<std::string> problems() const;
    // The first WRITE header received.
    std::string firstWriteHeader() const;

private:
    void serve();
    bool serveOne(int fd, int connection);
    bool check(const std::string& header, const std::string& record);
    void problem(const std::string& text);

    std::vector<int> closeAfter_;
    std::set<int> refuse_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> acknowledged_;
    std::vector<std::string> ids_;
    std::vector<std::string> problems_;
    std::string firstWrite_;
    int writes_ = 0;
    std::thread thread_;
};

#endif
