#pragma once

#include <functional>

class CDvrManager;
class CRecorderCalls;
class DlgDvrSet;

// The SET button for one device, in its calling order: the device's settings and the record
// directory go into the dialog with the recorder's series; the recorder's parameters are read
// only over a linked super user's log-in; on Confirm the parameters go back to the recorder
// when they were read and a parameter page changed, and the settings and record directory go
// back to the manager (the device's map points stay as they are). The recorder's calls go
// through `calls`, off the window thread, so the window answers while the recorder takes its
// time; `done` gets true when confirmed, on the window thread, once the dialog has closed.
void RunDvrSet(CDvrManager& manager, DlgDvrSet& dialog, int device, CRecorderCalls& calls,
               std::function<void(bool)> done);
