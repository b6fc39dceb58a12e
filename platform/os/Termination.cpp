#include "platform/os/Termination.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <csignal>
#include <pthread.h>
#include <thread>

namespace os {

void quitOnTerminationSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, sig);
    // Threads started from now on (Qt's, the database engine's) inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0)
                continue;
            // exit(), not quit(): quit() would close the windows one by one
            // and ask the panel's closing question of nobody.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
    }).detach();
}

} // namespace os
