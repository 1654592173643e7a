#include "playback/core/login/LinkControls.h"

#include "platform/records/DvrMachineInfo.h"

LinkControls ControlsForLinkState(int link_state) {
    switch (link_state) {
        case kLinkIdle:
            return {true, false, true, false, false, true, false, false, false};
        case kLinkLoggedIn:
            return {true, false, false, true, true, true, true, true, true};
        case kLinkStreaming:
            // Speed as when logged in: the link may stream before a look has seen it logged in.
            return {false, true, false, true, false, false, true, true, true};
        default:
            return {};
    }
}
