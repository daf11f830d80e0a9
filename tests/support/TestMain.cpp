// Runs every test with an offscreen GUI application, a temporary HOME and message boxes recorded
// instead of shown, so that no test touches the user's files or waits for a click.
#include "support/TestSupport.h"

#include "platform/PrintFonts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {
static RecordingMessages *s_messages = nullptr;
RecordingMessages &messages()
{
    return *s_messages;
}
} // namespace testsupport

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    platform::mapPrintFonts();

    testsupport::RecordingMessages recorder;
    testsupport::s_messages = &recorder;
    platform::setMessageSink(&recorder);
    testsupport::InstantPacer pacer;
    platform::setPacer(&pacer);
    testsupport::ScriptedChooser chooser; // cancels every dialog unless a test installs answers
    platform::setFileChooser(&chooser);
    testsupport::RecordingUrlOpener opener;
    platform::setUrlOpener(&opener);

    const int result = RUN_ALL_TESTS();
    platform::setMessageSink(nullptr);
    platform::setPacer(nullptr);
    platform::setFileChooser(nullptr);
    platform::setUrlOpener(nullptr);
    return result;
}
