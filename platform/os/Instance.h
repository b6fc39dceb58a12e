#pragma once
// The copies of one program that one user runs on this computer (stands for
// the named mutex and the window message a Windows program uses to find
// and bring forward its running copy).

#include <QString>
#include <functional>

namespace os {

// Listens, for the life of the application, for later copies of the program
// `name` of this user: `comeForward` runs (in the event loop) when one of
// them asks the running copy to come forward. False when another copy is
// already listening (this one is then a later copy).
bool listenForLaterCopies(const QString& name, std::function<void()> comeForward);

// Asks the running copy of `name` of this user to come forward; false when
// no copy answers within `timeoutMs`.
bool callRunningCopy(const QString& name, int timeoutMs = 1000);

} // namespace os
