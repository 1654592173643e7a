/*
 * Drives the devices' live streams over their connections. StartLiveView takes a device's entry
 * and slot together in one order. StartSlotLiveView acts only on a logged-in link: it sets the net
 * parameter derived from the user level and the entry's quality and frame-rate indexes, then plays
 * all channels. The refreshes handle each device according to its connection's user level: a
 * key-frame request for ordinary users, and for super users a stream plan built from link state,
 * recording, visible cells and masks, which ApplyPlan carries out. Call failures go to the
 * diagnostic log through NoteNetCall, while most of these methods still return 1.
 */
#include "common/ui/core/VideoGridLayout.h"
#include "liveview/core/streaming/NetParameter.h"
#include "liveview/manager/DvrManager.h"
#include "liveview/manager/EngineLog.h"

namespace {

// One bit for each of channels 0..15.
constexpr uint32_t kAllChannels = 0xffff;

// A device that is not logged in refuses every call as a matter of course: no diagnostic line.
bool IsLoggedIn(const _DVR_MACHINE_INFO_& info) {
    // Both a plain log-in and a running stream count; any other state is skipped by the callers'
    // logging.
    return info.nLinkState == kLinkLoggedIn || info.nLinkState == kLinkStreaming;
}

}  // namespace

// The result comes back unchanged so calls can be wrapped in place; the location text is built by
// the lambda, only for a line that is written.
int CDvrManager::NoteNetCall(int a, const char* call, int result) const {
    if (result < 0) {
        EngineDiag(
            spdlog::level::warn, [&] { return DiagWhere(a); }, "{} failed: {}", call, result);
    }
    return result;
}

int CDvrManager::StartLiveView(int a) {
    if (!IsSlot(a)) return -1;
    _DVR_SETTINGS_ entry;
    int found = -1;
    int slot = -1;
    // Entry and slot are read in one Read, so a delete meanwhile cannot pair this entry with
    // another device's slot.
    order_.Read([&] {
        found = GetDvr(a, entry);
        slot = SlotOf(a);
    });
    if (found < 0) return -1;
    return StartSlotLiveView(a, slot, entry);
}

int CDvrManager::StartSlotLiveView(int a, int slot, const _DVR_SETTINGS_& entry) {
    NetCtrl& connection = slots_.Connection(slot);
    const _DVR_MACHINE_INFO_ info = connection.GetMachineInfe();
    // A link that is already streaming gets -1 here and nothing is sent again.
    if (info.nLinkState != kLinkLoggedIn) return -1;
    const NetParameter parameter =
        LiveViewNetParameter(info.nUserLevel, entry.quality_index, entry.frame_rate_index);
    NoteNetCall(a, "SetNetParameter",
                connection.SetNetParameter(parameter.rate_value, parameter.frames_per_second, 0));
    // Both calls only log their failures; the result is 1 once the link was logged in.
    NoteNetCall(a, "NetLocalViewPlay", connection.NetLocalViewPlay(kAllChannels, entry.send_audio));
    return 1;
}

int CDvrManager::StopLiveView(int a) {
    if (!IsSlot(a)) return -1;
    // Nothing streaming means nothing to stop, which counts as success.
    if (Connection(a).GetMachineInfe().nLinkState != kLinkStreaming) return 1;
    // Only an exact 1 from the stop counts; any other value gives -1.
    return NoteNetCall(a, "StopNetLocalView", Connection(a).StopNetLocalView()) == 1 ? 1 : -1;
}

int CDvrManager::ApplyNetParameter(int a) {
    if (!IsDevice(a)) return -1;
    // Settings are read directly, without the order, so this runs on the window thread.
    const _DVR_SETTINGS_& entry = registry_.Settings(a);
    const _DVR_MACHINE_INFO_ info = Connection(a).GetMachineInfe();
    const NetParameter parameter =
        ChangedNetParameter(info.nUserLevel, entry.quality_index, entry.frame_rate_index);
    const int result =
        Connection(a).SetNetParameter(parameter.rate_value, parameter.frames_per_second, 0);
    // The call is made in every link state, but a failure is logged only for a logged-in device.
    if (IsLoggedIn(info)) NoteNetCall(a, "SetNetParameter", result);
    return 1;
}

VisibleCells CDvrManager::VisibleCellsNow() const {
    VisibleCells visible;
    // With no grid published, every cell stays as the default-constructed VisibleCells has it.
    if (const CVideoGridLayout* grid = grid_.load(std::memory_order_acquire)) {
        for (int cell = 0; cell < kVideoCells; ++cell)
            visible[cell] = grid->IsVisible(cell);
    }
    return visible;
}

void CDvrManager::ApplyPlan(int a, const StreamPlan& plan) {
    NetCtrl& connection = Connection(a);
    // Order: the stop first, then the new play, then the key-frame request.
    if (plan.stop) NoteNetCall(a, "StopNetLocalView", connection.StopNetLocalView());
    if (plan.play) {
        // The mask is recorded before the play call and whatever its result, so the next plan
        // compares against it.
        slots_.LastStreamMask(SlotOf(a)) = plan.mask;
        NoteNetCall(a, "NetLocalViewPlay",
                    connection.NetLocalViewPlay(static_cast<int>(plan.mask),
                                                registry_.Settings(a).send_audio));
    }
    if (plan.key_frame) NoteNetCall(a, "CreateNetKeyFrame", connection.CreateNetKeyFrame());
}

int CDvrManager::RefreshLiveViews() {
    for (int a = 0; a < GetDvrCount(); ++a) {
        const _DVR_MACHINE_INFO_ info = Connection(a).GetMachineInfe();
        // Connections below the super-user level only get a key-frame request; super-user ones get
        // a plan, for the current device or as a hidden one.
        if (info.nUserLevel != kSuperUserLevel) {
            const int result = Connection(a).CreateNetKeyFrame();
            if (IsLoggedIn(info)) NoteNetCall(a, "CreateNetKeyFrame", result);
        } else if (a == GetCurrentDvr()) {
            RefreshCurrentDvrView(a);
        } else {
            StopHiddenDvrView(a);
        }
    }
    // Outside all-device mode this returns -1, which is ignored.
    RefreshMappedViews();
    return 1;
}

int CDvrManager::RefreshCurrentDvrView(int a) {
    if (!IsSlot(a)) return -1;
    ApplyPlan(a, PlanCurrentView(Connection(a).GetMachineInfe().nLinkState,
                                 slots_.Recording(SlotOf(a)), VisibleCellMask(VisibleCellsNow()),
                                 static_cast<uint32_t>(registry_.Settings(a).channel_mask),
                                 slots_.LastStreamMask(SlotOf(a))));
    return 1;
}

int CDvrManager::StopHiddenDvrView(int a) {
    if (!IsSlot(a)) return -1;
    ApplyPlan(
        a, PlanHiddenView(Connection(a).GetMachineInfe().nLinkState, slots_.Recording(SlotOf(a))));
    return 1;
}

int CDvrManager::RefreshMappedViews() {
    if (!IsAllDvrMode()) return -1;
    // The masks are worked out once from the current cells and window map, then applied to every
    // slot index, not just up to the count.
    const std::array<uint32_t, kMaxDvrs> mapped_masks =
        MappedMasks(VisibleCellsNow(), registry_.WindowMap());
    for (int a = 0; a < kMaxDvrs; ++a) {
        const _DVR_MACHINE_INFO_ info = Connection(a).GetMachineInfe();
        if (info.nUserLevel != kSuperUserLevel) continue;
        ApplyPlan(a, PlanMappedView(info.nLinkState, slots_.Recording(SlotOf(a)), mapped_masks[a],
                                    static_cast<uint32_t>(registry_.Settings(a).channel_mask),
                                    slots_.LastStreamMask(SlotOf(a))));
    }
    return 1;
}
