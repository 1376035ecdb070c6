/*
 * Plays the receiving end of DataLink on a loopback port for a feeder under test. One thread
 * accepts connections and serves them one after another: it reads the ID, then each WRITE with its
 * record, and answers as the constructor's plan says. The test reads the results through
 * accessors, which share mutex_ with that thread. Each wait on a socket for input also polls
 * stop_, which lets the destructor join the thread.
 */
#include "tests/seedlink/DataLinkReceiver.h"

#include "tests/support/SeedLinkTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

namespace {

constexpr int kPollMs = 50;

// Reads exactly n bytes, giving up when stop is raised or the peer closes.
bool readExactly(int fd, char* buf, size_t n, const std::atomic<bool>& stop) {
    // recv may deliver less than asked: if 200 of 512 bytes arrive, the next pass asks for 312 at
    // buf + 200. With n == 0 nothing is read and the result is true.
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kPollMs);
        if (stop.load())
            return false;
        // A timeout and a failed poll both go round again, so a silent peer is waited for until
        // stop is raised.
        if (ready <= 0)
            continue;
        const ssize_t got = recv(fd, buf, n, 0);
        if (got <= 0)
            return false;
        buf += got;
        n -= size_t(got);
    }
    return true;
}

bool readMessageHeader(int fd, std::string* header, const std::atomic<bool>& stop) {
    char preamble[3];
    if (!readExactly(fd, preamble, 3, stop) || preamble[0] != 'D' || preamble[1] != 'L')
        return false;
    // The third byte is the header's length. The cast keeps lengths from 128 to 255 positive where
    // char is signed.
    header->assign(static_cast<unsigned char>(preamble[2]), '\0');
    return readExactly(fd, header->data(), header->size(), stop);
}

// The length byte covers the header alone, so a header may have at most 255 bytes, and a payload's
// size has to be written in the header text. MSG_NOSIGNAL makes a write to a closed peer fail
// instead of killing the test process with SIGPIPE.
bool sendMessage(int fd, const std::string& header, const std::string& payload = {}) {
    std::string bytes = "DL";
    bytes.push_back(char(header.size()));
    bytes += header + payload;
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

} // namespace

DataLinkReceiver::DataLinkReceiver(std::vector<int> closeAfter, std::set<int> refuse)
    : closeAfter_(std::move(closeAfter)), refuse_(std::move(refuse)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still 0, so the system picks a free one and getsockname reads it back.
    // If a step fails, port_ stays 0.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        listen(listenFd_, 8) == 0 &&
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

DataLinkReceiver::~DataLinkReceiver() {
    // The order matters: the thread polls listenFd_ until it has seen stop_, so the descriptor is
    // closed only after the join.
    stop_.store(true);
    thread_.join();
    close(listenFd_);
}

void DataLinkReceiver::problem(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(text);
}

void DataLinkReceiver::serve() {
    for (int connection = 0; !stop_.load();) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, kPollMs) != 1)
            continue;
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        // The index advances only for accepted connections, so it matches the positions in
        // closeAfter_. The result is not needed: the connection is closed either way and the next
        // one accepted.
        serveOne(fd, connection++);
        close(fd);
    }
}

// WRITE NET_STA_LOC_CHA/MSEED hpstart hpend A 512, and a record that says the same.
bool DataLinkReceiver::check(const std::string& header, const std::string& record) {
    testsupport::SlDecoded d;
    if (!testsupport::slDecode(record, &d)) {
        problem("a payload libmseed cannot read after '" + header + "'");
        return false;
    }
    // The end time is that of the last sample, not one interval after it: 100 samples at 10000 us
    // end 990000 us after the start.
    const int64_t last = d.startUs + int64_t(d.samples.size() - 1) * d.intervalUs;
    const std::string expected = "WRITE " + d.network + "_" + d.station + "_" + d.location + "_" +
                                 d.channel + "/MSEED " + std::to_string(d.startUs) + " " +
                                 std::to_string(last) + " A 512";
    if (header != expected) {
        problem("'" + header + "' instead of '" + expected + "'");
        return false;
    }
    return true;
}

bool DataLinkReceiver::serveOne(int fd, int connection) {
    std::string header;
    if (!readMessageHeader(fd, &header, stop_) || header.compare(0, 3, "ID ") != 0) {
        problem("the first message is not ID: '" + header + "'");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ids_.push_back(header);
    }
    sendMessage(fd, "ID DataLink 2024.000 :: DLPROTO:1.0 PACKETSIZE:512 WRITE");
    // received is at least 1 when compared, so -1 never matches. With closeAfter {3}, connection 0
    // ends at its third WRITE and connection 1 has no limit.
    const int closeAt = connection < int(closeAfter_.size()) ? closeAfter_[size_t(connection)] : -1;
    for (int received = 0; !stop_.load();) {
        if (!readMessageHeader(fd, &header, stop_))
            return true;
        std::istringstream words(header);
        std::string verb, id, flags;
        long long start = 0, end = 0, size = -1;
        // A header with too few words leaves size at -1, which the next test rejects.
        words >> verb >> id >> start >> end >> flags >> size;
        if (verb != "WRITE" || size != 512) {
            problem("not a WRITE of 512 bytes: '" + header + "'");
            return false;
        }
        std::string record(512, '\0');
        if (!readExactly(fd, record.data(), record.size(), stop_))
            return true;
        ++received;
        int count;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (firstWrite_.empty())
                firstWrite_ = header;
            // Counted before the record is checked, so a WRITE left unanswered uses up a number
            // too, and sending it again takes a new one.
            count = writes_++;
        }
        if (received == closeAt) {
            // Unanswered: the feeder must send it again. The acknowledgments sent before go out
            // first (no reset that would drop them), then the rest is read until the feeder
            // leaves.
            shutdown(fd, SHUT_WR);
            char drain[4096];
            while (readExactly(fd, drain, 1, stop_)) {
            }
            return true;
        }
        if (!check(header, record))
            return false;
        // A refused packet has passed the check, yet it is not stored, and the connection stays
        // open for the next WRITE.
        if (refuse_.count(count) > 0) {
            const std::string why = "packet refused on purpose";
            sendMessage(fd, "ERROR 0 " + std::to_string(why.size()), why);
            continue;
        }
        // The record is stored before its OK is sent, so a feeder that has the answer can rely on
        // the record being counted. The first OK carries 1.
        std::lock_guard<std::mutex> lock(mutex_);
        acknowledged_.push_back(record);
        sendMessage(fd, "OK " + std::to_string(acknowledged_.size()) + " 0");
        changed_.notify_all();
    }
    return true;
}

bool DataLinkReceiver::waitForAcknowledged(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before waiting, so a count already reached returns at once; false
    // means the time ran out.
    return changed_.wait_for(lock, std::chrono::minutes(1),
                             [&] { return acknowledged_.size() >= n; });
}

std::vector<std::string> DataLinkReceiver::acknowledged() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return acknowledged_;
}

std::vector<std::string> DataLinkReceiver::ids() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ids_;
}

std::vector<std::string> DataLinkReceiver::problems() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
}

std::string DataLinkReceiver::firstWriteHeader() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firstWrite_;
}
