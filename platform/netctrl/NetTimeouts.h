#pragma once

// Time limits of one recorder connection, in milliseconds. No call waits longer than these
// (docs/protocol.md, "Deadlines").
struct NetTimeouts {
    int connect_ms = 5000;   // TCP connection set-up, and the TLS handshake after it
    int exchange_ms = 5000;  // one request and its answer, or one send
    // An answer that waits behind its request's stream: every byte of that stream renews
    // exchange_ms, but the call ends this long after it began whatever still arrives.
    int exchange_ceiling_ms = 15000;
    int logout_ms = 1000;      // the polite log-out before a link is closed
    int keepalive_ms = 2000;   // idle time before the client sends a keep-alive
    int silence_ms = 10000;    // nothing received for this long: the link is lost
    int frame_wait_ms = 5000;  // playback: how long a full frame queue holds the link back
};
