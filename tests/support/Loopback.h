#pragma once
// Plain loopback sockets for tests, benchmarks and fuzz targets that need a raw TCP end:
// a listening socket on 127.0.0.1 with a free port, and a blocking connect to a port.

namespace vxtest {

class LoopbackListener {
public:
    // Throws std::runtime_error when the socket cannot be made.
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int fd() const { return m_fd; }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A connected socket to 127.0.0.1:port, or -1.
int connectLoopback(int port);

} // namespace vxtest
