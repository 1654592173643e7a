/*
 * Shows the SET dialog for one device. RunDvrSet loads the device's settings, record directory and
 * series into the dialog. When the machine info allows it, RunDvrSet first reads the recorder's
 * parameter record through calls and opens the dialog only from that reply. OpenDvrSet is the
 * shared tail for both paths: it runs the dialog modally, on Accepted stores the settings with the
 * manager at once, queues the recorder writes on calls, and then reports to done.
 */
#include "liveview/app/DvrSetFlow.h"

#include <string>
#include <utility>

#include "common/ui/core/RecorderCalls.h"
#include "liveview/app/DlgDvrSet.h"
#include "liveview/core/dialogs/DvrSetLists.h"
#include "liveview/manager/DvrManager.h"

namespace {

// Carries the read's return value and the filled record together from the worker call to the reply
// on the window side.
struct ParametersRead {
    int result = -1;
    NET_MAC_SET_PARA para{};
};

void OpenDvrSet(CDvrManager& manager, DlgDvrSet& dialog, int device, CRecorderCalls& calls,
                _DVR_SETTINGS_ settings, int valid, const std::function<void(bool)>& done) {
    dialog.SetParametersValid(valid);
    if (dialog.DoModal() != QDialog::Accepted) {
        done(false);
        return;
    }
    // valid is 0 when the read was skipped or failed, so a record that was never read from the
    // recorder is not written back to it.
    const bool send_parameters = valid == 1 && dialog.Changed() == 1;
    const NET_MAC_SET_PARA edited = dialog.EditedParameters();
    std::string record_directory;
    dialog.GetDvr(settings, record_directory);
    manager.StoreDvr(device, settings, record_directory);
    // The recorder gets the parameters before the stream's rate, as it always did.
    calls.Run([&manager, device, send_parameters, edited] {
        if (send_parameters) manager.SetDvrMacPara(device, &edited);
        manager.ApplyNetParameter(device);
    });
    // done fires as soon as the writes are queued, not when they finish; callers that need the
    // recorder updated must also wait for calls to go idle.
    done(true);
}

}  // namespace

void RunDvrSet(CDvrManager& manager, DlgDvrSet& dialog, int device, CRecorderCalls& calls,
               std::function<void(bool)> done) {
    _DVR_SETTINGS_ settings;
    if (manager.GetDvr(device, settings) < 0) {
        done(false);
        return;
    }
    const _DVR_MACHINE_INFO_ info = manager.GetMachineInfo(device);
    dialog.SetSeriesCode(SeriesCodeOf(info.nTypeCode));
    dialog.SetDvr(settings, manager.GetSavePath());
    if (!CanReadParameters(info)) {
        OpenDvrSet(manager, dialog, device, calls, settings, 0, done);
        return;
    }
    // The read fills a copy of the dialog's record, which the dialog takes back whatever came.
    ParametersRead read;
    // The copy starts from the dialog's own record, so a failed read hands the dialog back what it
    // already held.
    read.para = *dialog.Parameters();
    calls.Run<ParametersRead>(
        [&manager, device, read]() mutable {
            read.result = manager.GetDvrMacPara(device, &read.para);
            return read;
        },
        [&manager, &dialog, &calls, device, settings, info,
         done = std::move(done)](const ParametersRead& read) {
            *dialog.Parameters() = read.para;
            const int valid = read.result >= 0 ? 1 : 0;
            // The channel count is applied only from a successful read.
            if (valid == 1) dialog.SetChannelCount(ChannelCountOf(info.nTypeCode));
            OpenDvrSet(manager, dialog, device, calls, settings, valid, done);
        });
}
