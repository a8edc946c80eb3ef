// The request to stop that SIGTERM and SIGINT make, at any time: during
// start-up and loading as well as in the frame loop.
//
// The handler only sets a flag. The start-up sequence, the file lookups and
// the batch reader look at it between files and raise EStopRequested, which
// unwinds to the program's entry point like any error and ends it with exit
// code 0; the frame loop sees it as a quit event. EStopRequested is no
// std::exception on purpose: the boundaries that catch a failing command or
// load let it pass.
#pragma once

struct EStopRequested {};

// Installs the handler for SIGTERM and SIGINT (the program's entry point,
// before anything else, so the window toolkit keeps its own off them).
void InstallStopSignals();

bool StopRequested();
// What the handler does; for the tests, which send no signals.
void RequestStop();
void ClearStopRequest();

// Raises EStopRequested when a stop was requested.
void CheckStopRequest();
