#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "TestSupport.h"

#ifdef SELKO_HAS_UI
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"
using TestApplication = ui::Application; // errors reaching the event loop end in the error box, as in the program
#else
using TestApplication = QApplication;
#endif

namespace {

#ifdef SELKO_HAS_UI
// Outside a ui::MessageRecorder no box is expected: one that shows anyway
// fails the running test at once and is answered as Esc would answer it, so
// a test that meets an unexpected box ends instead of waiting on it.
class UnexpectedBoxes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        ui::setMessageAnswerer([](const ui::MessageRequest& r) {
            ADD_FAILURE() << "unexpected message box \"" << r.caption.toStdString() << "\": "
                          << r.text.toStdString();
            return r.escapeButton;
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override { ui::setMessageAnswerer({}); }
};
#endif

} // namespace

// One QApplication for the whole test binary. Windows are drawn offscreen
// unless the caller chose a platform (a test under Xvfb sets "xcb"), and the
// settings store writes into a private folder, never into the user's own.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, the private temporary folder and the user's data folder are
    // the test process's own: tests running side by side never share a file.
    QTemporaryDir userHome(QDir::tempPath() + "/selko-test-home-XXXXXX");
    if (qEnvironmentVariableIsEmpty("SELKO_KEEP_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", (userHome.path() + "/config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (userHome.path() + "/cache").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (userHome.path() + "/data").toLocal8Bit());
    }
    ::testing::InitGoogleTest(&argc, argv);
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
#ifdef SELKO_HAS_UI
    listeners.Append(new UnexpectedBoxes);
#endif
    // SELKO_TEST_SECONDS=<n>: every test bounded to n seconds (see limitaTempo).
    testsupport::instalaLimiteDeTempo(listeners, qEnvironmentVariableIntValue("SELKO_TEST_SECONDS"));
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
