/*
 * Carries out the playback log-in's confirm step. Confirm checks the length and emptiness of the
 * entries, gets an address from FindRecorder, and connects with NetCtrl. FindRecorder uses the
 * host and port as typed, or for a device name whatever the lookup server reports. A refused
 * connect is worded through RefusalKey's language keys. An accepted one goes to AfterLogin, which
 * saves "server:user" in the recent servers and keeps the link only for the super user of a
 * recorder with disks. given_up is polled after the lookup and after the connect; a give-up after
 * a successful connect logs out again.
 */
#include "playback/core/login/PlaybackLogin.h"

#include <cstdio>

#include "common/lookup/LookupClient.h"
#include "common/settings/ConfigFile.h"
#include "common/settings/LanguageSelect.h"
#include "platform/net/Ipv4Resolve.h"
#include "platform/netctrl/NetCtrl.h"
#include "playback/core/login/LoginTarget.h"

namespace {

std::string Format(const char* format, const std::string& a) {
    char text[600];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

std::string Format(const char* format, const std::string& a, const std::string& b) {
    char text[600];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

// The language key that words a refused log-in, nullptr for the plain "Net Error!".
const char* RefusalKey(int result) {
    switch (result) {
        case -4:
            return "word3";
        case -3:
            return "word4";
        case -2:
            return "word5";
        case NetCtrl::kConnectError:
            return "word11";
        default:
            // Any other negative result falls back to the plain message.
            return nullptr;
    }
}

}  // namespace

CPlaybackLogin::CPlaybackLogin(const CConfigFile& settings, CLookupClient& lookup)
    : settings_(settings), lookup_(lookup), resolve_(ResolveIpv4Text) {}

int CPlaybackLogin::SetNetCtrl(NetCtrl* connection) {
    connection_ = connection;
    return 1;
}

LoginOutcome CPlaybackLogin::Confirm(const LanguageSelect& texts, const std::string& user,
                                     const std::string& password, const std::string& server_text,
                                     const std::function<bool()>& given_up) {
    // Length is checked before emptiness. A 7-character user therefore gets word6 even when the
    // password is empty.
    if (user.size() > kMaxEntry_chars || password.size() > kMaxEntry_chars) {
        return {false, texts.Text("word6")};
    }
    if (user.empty() || password.empty()) return {false, texts.Text("word7")};
    if (connection_ == nullptr) return {false, "Net Error!"};

    const Destination destination = FindRecorder(server_text);
    if (!destination.error.empty()) return {false, destination.error};
    // The lookup can take seconds, in which the operator may have cancelled.
    const auto abandoned = [&] { return given_up && given_up(); };
    // An empty outcome is not accepted and has no message, so the dialog stays open without a
    // word.
    if (abandoned()) return {};

    const int result = connection_->ConnectToServer(destination.address.c_str(), destination.port,
                                                    user.c_str(), password.c_str());
    if (result < 0) {
        const char* key = RefusalKey(result);
        const std::string message = key == nullptr
                                        ? Format("%s: Net Error!\n", destination.prefix)
                                        : Format("%s: %s\n", destination.prefix, texts.Text(key));
        return {false, message};
    }
    if (abandoned()) {
        // A cancel that came before the log-in took hold could not stop it.
        connection_->DisConnect();
        connection_->ResetNetWork();
        return {};
    }
    return AfterLogin(texts, user, server_text);
}

CPlaybackLogin::Destination CPlaybackLogin::FindRecorder(const std::string& server_text) {
    const LoginTarget split = SplitServerText(server_text);
    Destination destination;
    if (!split.ByDeviceName()) {
        // host_ is set before any connect, so even a refused direct log-in changes Host().
        host_ = split.host;
        destination.address = split.host;
        destination.port = split.Port();
        destination.prefix = split.host;
        return destination;
    }
    std::string lookup_host = split.host;
    if (HostNeedsResolve(lookup_host)) {
        // A name that does not resolve is tried as typed; the lookup then reports it.
        if (const std::optional<std::string> dotted = resolve_(lookup_host)) lookup_host = *dotted;
    }
    // Any negative result other than kNotOnline (-1010) is reported as a connection failure to the
    // lookup server.
    const int found = lookup_.Lookup(lookup_host, lookup_port_, split.target);
    if (found < 0) {
        destination.error =
            found == kNotOnline ? "Dvr is not online!\n" : "Can't connect server!\n";
        return destination;
    }
    // The operator logged in to the recorder of that name, not to the lookup server.
    host_ = split.target;
    destination.address = lookup_.Address();
    destination.port = lookup_.Port();
    // The error prefix is the whole entry, such as "localhost:rec001", not the address the lookup
    // returned.
    destination.prefix = server_text;
    return destination;
}

LoginOutcome CPlaybackLogin::AfterLogin(const LanguageSelect& texts, const std::string& user,
                                        const std::string& server_text) {
    // The entry is saved before the user level is checked, so an ordinary user who is then logged
    // out is still in the ring.
    settings_.AddServer(server_text + ":" + user);
    connection_->GetMachineDiskInfo();
    const _DVR_MACHINE_INFO_ info = connection_->GetMachineInfe();
    if (info.nUserLevel != kSuperUserLevel) {
        connection_->DisConnect();
        connection_->ResetNetWork();
        return {false, texts.Text("Net_Word5")};
    }
    // A recorder without a disk logs the super user out, yet the log-in is accepted with a
    // message.
    if (info.nDiskCount <= 0) {
        connection_->DisConnect();
        connection_->ResetNetWork();
        return {true, texts.Text("Start_Word9")};
    }
    return {true, {}};
}
