#pragma once
// Ending the program when the session asks it to (logout, shutdown, Ctrl+C):
// SIGTERM, SIGINT and SIGHUP leave the event loop, so every window is freed
// the normal way and open transactions are rolled back before the database
// connection closes.
//
// The signals are blocked in every thread and taken by one thread of their
// own, so they never interrupt the database engine's threads; call this
// first thing in main(), before any other thread exists.

namespace os {

void quitOnTerminationSignals();

} // namespace os
