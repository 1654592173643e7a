// Log-in time over TLS against the same log-in over a plain link: connect, handshake, the
// log-in proofs both ways (one key derivation on each side) and the log-out, alternating.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/support/BenchPairs.h"
#include "platform/netctrl/NetCtrl.h"
#include "platform/netctrl/testing/PlainLinkStream.h"
#include "tools/recorder-emulator/RecorderEmulator.h"

namespace {

// Times one ConnectToServer on the loopback address in microseconds of steady time, and returns -1
// when the connect reports a negative result, so a failure can be told from a fast log-in.
double LogInUs(NetCtrl& net, uint16_t port) {
    const auto start = std::chrono::steady_clock::now();
    const int result = net.ConnectToServer("127.0.0.1", port, "admin", "admin");
    const auto end = std::chrono::steady_clock::now();
    // DisConnect follows every attempt, failed or not, after the end time is taken, so it stays
    // outside the measured span and each call starts from a new connect.
    net.DisConnect();
    return result < 0 ? -1 : std::chrono::duration<double, std::micro>(end - start).count();
}

void BM_LogInTlsAgainstPlain(benchmark::State& state) {
    RecorderConfig secure = DefaultRecorderConfig(1, 14484);
    secure.loop_frames = 4;
    // The plain recorder copies the secure one and differs only in plain_link_for_measurement, so
    // both serve the same setup.
    RecorderConfig plain = secure;
    plain.plain_link_for_measurement = true;
    const std::filesystem::path sandbox =
        std::filesystem::temp_directory_path() / ("login_bench_" + std::to_string(::getpid()));
    RecorderEmulator emulator;
    std::string error;
    if (!emulator.Start({secure, plain}, sandbox, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    NetCtrl net;
    // Opens its stream through PlainLinkStream::Open, to match the plain recorder at Port(1).
    NetCtrl plain_net(NetTimeouts{}, {}, netproto::PlainLinkStream::Open);
    net.InitNetWork();
    plain_net.InitNetWork();
    // Each iteration runs a TLS log-in, then a plain one, so both see the same machine load;
    // Port(0) and Port(1) follow the order of the configs passed to Start.
    for (auto _ : state) {
        const double tls_us = LogInUs(net, emulator.Port(0));
        const double plain_us = LogInUs(plain_net, emulator.Port(1));
        if (tls_us < 0 || plain_us < 0) {
            // Reports the error of whichever client failed, checking the TLS one first.
            state.SkipWithError((tls_us < 0 ? net : plain_net).LastError().c_str());
            break;
        }
        AddPairTimes("log-in, TLS against plain", tls_us, plain_us);
        state.counters["tls_ms"] = tls_us / 1000;
        state.counters["plain_ms"] = plain_us / 1000;
    }
    // The emulator stops before its sandbox folder is removed.
    emulator.Stop();
    std::filesystem::remove_all(sandbox);
}
BENCHMARK(BM_LogInTlsAgainstPlain)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
