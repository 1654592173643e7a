#include "liveview/app/CLiveViewApp.h"

#include "common/settings/ConfigFile.h"
#include "common/settings/LanguageSelect.h"
#include "common/ui/widgets/MessageBoxSeam.h"
#include "liveview/app/CLiveViewDlg.h"
#include "platform/profile/ProgramFolder.h"

namespace {

constexpr int kStoreInUseStatus = 1;

}  // namespace

CLiveViewApp::CLiveViewApp(int& argc, char** argv) : application_(argc, argv) {
    QApplication::setApplicationName("Oculan");
}

int CLiveViewApp::InitInstance() {
    // Each live view saves its whole device list at exit, so a second one on the same store
    // would silently undo what the other changed. Without a lock file (a read-only folder)
    // nothing can be saved there either, and the live view runs.
    if (store_lock_.Acquire() == CStoreLock::Result::kHeldElsewhere) {
        const std::string folder = ProgramFolder();
        LanguageSelect texts;
        texts.Load(folder, LanguageFileFor(CConfigFile(folder).GetLanguage()));
        ShowMessageBox(
            nullptr,
            QString::fromStdString(FillText(texts.Text("Store_Word3"), {manager_.StorePath()})), {},
            MessageBoxButtons::kOk, MessageBoxIcon::kWarning);
        return kStoreInUseStatus;
    }
    CLiveViewDlg window(manager_);
    // A window whose start-up stopped early still runs, without timers; one whose password
    // check was cancelled has already closed.
    window.OnInitDialog();
    if (!window.Closed()) window.exec();
    return 0;
}
