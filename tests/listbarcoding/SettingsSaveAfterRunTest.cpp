// A run whose settings cannot be saved afterwards: the user is warned, naming the file, and the next run of
// the session does not reuse the serial numbers.
#include "RunFakes.h"

#include "engine/AppGlobals.h"
#include "listbarcoding/BarcodingRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace listbarcoding;
using runfakes::columns;
using runfakes::record;

namespace {

class SettingsSaveAfterRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runfakes::installSettings();
        // Results into a separate file in Documents: the run itself needs nothing from the settings folder.
        runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
        testsupport::messages().boxes.clear();
    }
    void TearDown() override
    {
        testsupport::restoreWritableFolder(home.prefsDir());
        engine::prefs.reset();
    }

    // Two records, barcoded into Documents/Barcode.txt; returns the tracking codes written.
    QStringList run()
    {
        runfakes::MemoryList list({record("018520001"), record("021340002")});
        runfakes::RecordingProgress progress;
        BarcodingRun barcodingRun(list, &progress);
        barcodingRun.run(QStringLiteral("/lists/Mailing.CSV"), list.recordCount(), columns());
        QStringList tracking;
        for (const runfakes::Written &w : list.written)
            tracking << w.tracking;
        return tracking;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const auto &box : testsupport::messages().boxes)
            result << box.text;
        return result;
    }

    testsupport::TempHome home;
};

TEST_F(SettingsSaveAfterRunTest, FailedSaveWarnsAndTheNextRunGetsNewSerialNumbers)
{
    testsupport::makeUnwritableFolder(home.prefsDir());
    const QString file = home.prefsDir() + QStringLiteral("prefs.dat");
    const QString counterWarning =
        QStringLiteral("Sorry, Tarnwick could not save its settings to ") + file +
        QStringLiteral(". The next serial number is remembered only until you quit Tarnwick. Make the settings"
                       " folder writable before you quit, or later mailings will be given the same serial numbers"
                       " again.");

    const QStringList first = run();
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(texts().contains(counterWarning)) << texts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QStringLiteral("3"));

    testsupport::messages().boxes.clear();
    const QStringList second = run();
    ASSERT_EQ(second.size(), 2);
    EXPECT_TRUE(texts().contains(counterWarning)); // still not saved: said again
    for (const QString &tracking : second)
        EXPECT_FALSE(first.contains(tracking)) << tracking.toStdString();
    EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QStringLiteral("5"));
}

} // namespace
