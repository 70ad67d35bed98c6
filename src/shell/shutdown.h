#pragma once
#include <functional>

class QObject;

namespace shell {

// An orderly end when the till is told to stop (SIGTERM at shutdown or logout, SIGINT, SIGHUP)
// or loses its display: open documents are dropped exactly as their cancel buttons drop them,
// every open transaction is rolled back, and the program ends with status 0 within moments.
// A payment in progress is never cut: the signal only reaches the event loop, and the loop
// runs only between two user actions.
//
// main() installs it once, names the objects holding connections and registers what each
// window needs to drop its document:
//   shell::installShutdown();
//   shell::watchConnections(&company);
//   shell::onShutdown([] { ...discard the counter's sale... });
//   login.exec();
//   const int rc = shell::shutdownRequested() ? 0 : app.exec();
//   if (shell::shutdownRequested()) return shell::finishShutdown();
// Called again once the first connection is open, it takes the three signals back from the
// database client, which installs handlers of its own at its first attachment.
void installShutdown();
// The same, for the window that makes the first connection (the login): nothing when the
// shutdown handling is not installed.
void rearmSignals();

// Databases (data::Database children) of `root` are rolled back and detached at the end.
void watchConnections(QObject* root);
void forgetConnections(QObject* root);

// Runs at the end before the rollback, newest first. Exceptions are swallowed.
void onShutdown(std::function<void()> drop);

// Requested by a signal or by requestShutdown(); the event loops are then leaving.
bool shutdownRequested();

// What a signal does, from inside the event loop: cancels the modal windows and leaves every
// event loop; main() then calls finishShutdown().
void requestShutdown();

// Drops the open documents, rolls back and detaches; returns the exit status (0). Safe to call
// twice.
int finishShutdown();

} // namespace shell
