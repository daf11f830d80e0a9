// The barcode setup's rules, driven without a window: stored codes, the postal combinations that switch
// and disable options, the Service Type ID line and the save captions.
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/ImbSetupRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using listbarcoding::ImbSetupRules;
using G = ImbSetupRules;

namespace {

using testsupport::s;

// The dialog's settings as the settings file holds them.
struct Choices
{
    // Each int is the code the settings file stores, so the defaults load as First-Class, Basic,
    // no address correction, the first notification option, unique-per-address serials, into the
    // list file with a preset name. The mailer ID "123456" passes the six-digit check and serial
    // "1" is non-empty, so only the fields a test sets can fail.
    int mailClass = 0, service = 0, acs = 0, notification = 0, serials = 0, saveMode = 0, fileName = 0;
    bool iv = false, oels = false, secure = false;
    const char *mailerId = "123456";
    const char *serial = "1";
};

engine::SettingsStore settingsOf(const Choices &setup)
{
    // The store starts as prefsMinLines empty strings, so every line not written below reads as
    // empty text.
    engine::SettingsStore prefs(QStringList(engine::prefsMinLines, QString()));
    using namespace engine;
    prefs.setLine(prefSaveMode, QString::number(setup.saveMode));
    prefs.setLine(prefFileName, QString::number(setup.fileName));
    prefs.setLine(prefMailerID, s(setup.mailerId));
    prefs.setLine(prefSerialNo, s(setup.serial));
    prefs.setLine(prefClass, QString::number(setup.mailClass));
    prefs.setLine(prefIMBService, QString::number(setup.service));
    prefs.setLine(prefACStype, QString::number(setup.acs));
    // Flags are written as "t" or "f", the same form storeSettings is expected to write back in
    // StoresExactlyItsTwelveLines.
    prefs.setLine(prefIVTracking, setup.iv ? s("t") : s("f"));
    prefs.setLine(prefOels, setup.oels ? s("t") : s("f"));
    prefs.setLine(prefSerials, QString::number(setup.serials));
    prefs.setLine(prefNotification, QString::number(setup.notification));
    prefs.setLine(prefSecureDestruction, setup.secure ? s("t") : s("f"));
    return prefs;
}

// Loads the settings and runs the routines of a showing, as the dialog does with tag 1.
void show(ImbSetupRules &rules, const Choices &setup)
{
    // loadSettings only takes the values. Captions that depend on them change only once
    // showRoutines runs, as TrackingCaptionsChange shows, so both calls are needed to match a real
    // showing.
    rules.loadSettings(settingsOf(setup));
    rules.showRoutines();
}

// What the user sees: every component's checked, effective enabled and visible state and its caption.
QStringList snapshot(const ImbSetupRules &rules)
{
    QStringList out;
    // A button counts as enabled only if its own flag and the flag of every group listing it are
    // set. A disabled group leaves its buttons unusable even while their own flag stays true.
    for (const QString &name : ImbSetupRules::components()) {
        bool enabled = rules.isEnabled(name);
        for (int g = 0; g < G::GroupCount; ++g)
            if (G::groupButtons(G::Group(g)).contains(name))
                enabled = enabled && rules.isEnabled(G::groupName(G::Group(g)));
        // Each entry reads like "NoACS 111 " plus the caption: the digits are checked, effective
        // enabled and visible, since QString::number turns each bool into 1 or 0.
        out << name + QLatin1Char(' ') + QString::number(rules.isChecked(name)) + QString::number(enabled)
                   + QString::number(rules.isVisible(name)) + QLatin1Char(' ') + rules.caption(name);
    }
    // The box texts go on the end so that comparing two snapshots also compares the mailer ID and
    // serial fields.
    out << rules.mailerID() << rules.serialNo();
    return out;
}

} // namespace

// Each row uses a fresh instance, sets one code and checks that exactly that button is checked in
// its group and that the code reads back unchanged.
TEST(ImbSetupRulesTest, EachButtonStandsForItsStoredCodeNotItsPlaceOnScreen)
{
    const struct
    {
        G::Group group;
        int code;
        const char *button;
        bool fullService = false; // Full-Service ACS can only be chosen with Full Service
    } rows[] = {
        {G::SaveMode, 0, "AddToFile"},          {G::SaveMode, 1, "SeparateFile"},
        {G::FileName, 0, "PresetName"},         {G::FileName, 1, "AskForName"},
        {G::mailClass, 0, "firstClass"},        {G::mailClass, 1, "StandardClass"},
        {G::mailClass, 2, "PeriodicalClass"},   {G::mailClass, 3, "BoundPrinted"},
        {G::service, 0, "Basic"},               {G::service, 1, "Full"},
        {G::service, 2, "Nonauto"},             {G::acsType, 0, "NoACS"},
        {G::acsType, 1, "ManualACS"},           {G::acsType, 2, "TraditionalACS"},
        {G::acsType, 3, "OneCodeACS"},          {G::acsType, 4, "FullServiceACS", true},
        {G::serialType, 0, "UniqueAddress"},    {G::serialType, 1, "UniqueMailing"},
        {G::serialType, 2, "SerialsInFile"},    {G::notification, 0, "ASR1"},
        {G::notification, 1, "ASR2"},           {G::notification, 2, "CSR1"},
        {G::notification, 3, "CSR2"},           {G::notification, 4, "RSR2"},
        {G::notification, 5, "TRSR2"},
    };
    for (const auto &row : rows) {
        ImbSetupRules rules;
        // Without Full Service the setup settles code 4 back to One-Code, so the last acsType row
        // could not read 4.
        if (row.fullService)
            rules.setIMBService(1);
        rules.setCode(row.group, row.code);
        EXPECT_TRUE(rules.isChecked(s(row.button))) << row.button;
        EXPECT_EQ(rules.code(row.group), row.code) << row.button;
        // Compares against every button the group lists, so a button shared by two codes would
        // show up as a second checked button.
        for (const QString &other : G::groupButtons(row.group)) {
            if (other != s(row.button)) {
                EXPECT_FALSE(rules.isChecked(other)) << row.button << " also checks " << other.toStdString();
            }
        }
    }
}

TEST(ImbSetupRulesTest, CodeOutsideTheTableChangesNothingAndAnUncheckedGroupReadsZero)
{
    ImbSetupRules rules;
    // With nothing checked, checkedCode reports -1 while getClass reports 0. A caller of getClass
    // cannot tell "none" from First-Class.
    EXPECT_EQ(rules.checkedCode(G::mailClass), -1);
    EXPECT_EQ(rules.getClass(), 0);
    rules.setClass(3);
    // -1 and 4 sit just outside the four class codes 0 to 3, and 7 is further out. Each call is
    // ignored, so the class set to 3 remains.
    for (int bad : {-1, 4, 7})
        rules.setClass(bad);
    EXPECT_EQ(rules.getClass(), 3);

    // A settings line that is not a code keeps what an earlier showing checked, or checks nothing.
    Choices setup;
    // Code 9 matches no button. Reusing the instance leaves Bound Printed checked from
    // setClass(3), while a fresh instance has nothing checked and again reads 0.
    setup.mailClass = 9;
    show(rules, setup);
    EXPECT_TRUE(rules.isChecked(s("BoundPrinted")));
    ImbSetupRules fresh;
    show(fresh, setup);
    EXPECT_EQ(fresh.checkedCode(G::mailClass), -1);
    EXPECT_EQ(fresh.getClass(), 0);
}

TEST(ImbSetupRulesTest, PeriodicalsNeedAddressCorrection)
{
    ImbSetupRules rules;
    show(rules, Choices{}); // First-Class, no address corrections
    ASSERT_TRUE(rules.isChecked(s("NoACS")));
    // Choosing Periodicals moves the ACS choice from none to manual (code 1) and disables both the
    // no-ACS button and the whole notification group.
    rules.userClick(s("PeriodicalClass"));
    EXPECT_TRUE(rules.isChecked(s("ManualACS")));
    EXPECT_EQ(rules.getACStype(), 1);
    EXPECT_FALSE(rules.isEnabled(s("NoACS")));
    EXPECT_FALSE(rules.isEnabled(s("notification")));
    // A click on a disabled button is dropped, so the ACS code stays 1.
    rules.userClick(s("NoACS")); // disabled: the click does nothing
    EXPECT_EQ(rules.getACStype(), 1);

    // For Periodicals even Traditional ACS leaves notifications disabled. Back on First-Class both
    // come back, and the Traditional choice (code 2) is kept.
    rules.userClick(s("TraditionalACS")); // the notification stays out of play for Periodicals
    EXPECT_FALSE(rules.isEnabled(s("notification")));
    rules.userClick(s("firstClass"));
    EXPECT_TRUE(rules.isEnabled(s("NoACS")));
    EXPECT_TRUE(rules.isEnabled(s("notification")));
    EXPECT_EQ(rules.getACStype(), 2);
}

TEST(ImbSetupRulesTest, FullServiceTurnsOneCodeIntoFullServiceAcsAndBasicTurnsItBack)
{
    ImbSetupRules rules;
    Choices setup;
    // One-Code ACS (code 3) under Basic service, where the Full-Service ACS button is expected to
    // be disabled.
    setup.acs = 3;
    show(rules, setup);
    EXPECT_FALSE(rules.isEnabled(s("FullServiceACS")));

    // Switching to Full Service replaces One-Code with Full-Service ACS and disables One-Code, so
    // the two are never usable together.
    rules.userClick(s("Full"));
    EXPECT_TRUE(rules.isChecked(s("FullServiceACS")));
    EXPECT_FALSE(rules.isEnabled(s("OneCodeACS")));
    EXPECT_TRUE(rules.isEnabled(s("FullServiceACS")));

    // Each pass first clicks Full to re-enter the Full-Service state, so Basic and Nonauto are
    // each tested starting from Full-Service ACS.
    for (const char *level : {"Basic", "Nonauto"}) {
        rules.userClick(s("Full"));
        rules.userClick(s(level));
        EXPECT_TRUE(rules.isChecked(s("OneCodeACS"))) << level;
        EXPECT_TRUE(rules.isEnabled(s("OneCodeACS"))) << level;
        EXPECT_FALSE(rules.isEnabled(s("FullServiceACS"))) << level;
    }

    // A Full-Service ACS loaded with Basic Service cannot stand either.
    setup.acs = 4;
    show(rules, setup);
    EXPECT_EQ(rules.getACStype(), 3);
}

TEST(ImbSetupRulesTest, MarketingMailAndBoundPrintedMatterHaveNoTemporaryReturnService)
{
    for (const char *mailClass : {"StandardClass", "BoundPrinted"}) {
        ImbSetupRules rules;
        Choices setup;
        // Traditional ACS with the last notification option (code 5) under First-Class, where that
        // option is usable before the class click.
        setup.acs = 2;
        setup.notification = 5;
        show(rules, setup);
        ASSERT_TRUE(rules.isEnabled(s("TRSR2")));
        rules.userClick(s(mailClass));
        // Leaving First-Class for these classes moves code 5 to code 4 and disables option 5.
        // Returning re-enables it but keeps code 4.
        EXPECT_TRUE(rules.isChecked(s("RSR2"))) << mailClass;
        EXPECT_FALSE(rules.isEnabled(s("TRSR2"))) << mailClass;
        rules.userClick(s("firstClass"));
        EXPECT_TRUE(rules.isEnabled(s("TRSR2"))) << mailClass;
        EXPECT_EQ(rules.getnotification(), 4) << mailClass;
    }
    // Loaded together, the same rule applies.
    ImbSetupRules loaded;
    Choices setup;
    // Loaded as Standard, One-Code, option 5: after the showing the notification reads 4, as if
    // clicked.
    setup.mailClass = 1;
    setup.acs = 3;
    setup.notification = 5;
    show(loaded, setup);
    EXPECT_EQ(loaded.getnotification(), 4);
}

TEST(ImbSetupRulesTest, SecureDestructionOnlyForFirstClassChangeServiceWithTraditionalOrBetter)
{
    // From First-Class, Basic, traditional ACS, CSR option 1 with Secure Destruction checked, one click.
    const struct
    {
        const char *click;
        // Only Full, One-Code and CSR option 2 keep the combination allowed: First-Class, not
        // Nonauto, ACS code at least 2, notification 2 or 3.
        bool stays; // still checked and enabled
    } rows[] = {
        {"StandardClass", false}, {"PeriodicalClass", false}, {"BoundPrinted", false}, {"Nonauto", false},
        {"NoACS", false},         {"ManualACS", false},       {"ASR1", false},         {"ASR2", false},
        {"RSR2", false},          {"TRSR2", false},           {"Full", true},          {"OneCodeACS", true},
        {"CSR2", true},
    };
    for (const auto &row : rows) {
        ImbSetupRules rules;
        Choices setup;
        setup.acs = 2;
        setup.notification = 2;
        setup.secure = true;
        show(rules, setup);
        ASSERT_TRUE(rules.secureDestruction());
        ASSERT_TRUE(rules.isEnabled(s("SecureDestruction")));
        rules.userClick(s(row.click));
        EXPECT_EQ(rules.secureDestruction(), row.stays) << row.click;
        EXPECT_EQ(rules.isEnabled(s("SecureDestruction")), row.stays) << row.click;
        // Going back re-enables the box but leaves it unchecked.
        rules.setClass(0);
        rules.setIMBService(0);
        rules.setACStype(2);
        rules.setnotification(2);
        EXPECT_TRUE(rules.isEnabled(s("SecureDestruction"))) << row.click;
        EXPECT_EQ(rules.secureDestruction(), row.stays) << row.click;
    }

    // Every loaded combination: the box is usable exactly for the allowed ones, and checked only there.
    for (int mailClass = 0; mailClass < 4; ++mailClass)
        for (int service = 0; service < 3; ++service)
            for (int acs = 0; acs < 5; ++acs)
                for (int notification = 0; notification < 6; ++notification) {
                    ImbSetupRules rules;
                    Choices setup;
                    setup.mailClass = mailClass;
                    setup.service = service;
                    setup.acs = acs;
                    setup.notification = notification;
                    setup.secure = true;
                    show(rules, setup);
                    // Example: class 0, service 1, ACS 4, notification 3 is allowed. Class 0,
                    // service 0, ACS 4 also passes, because ACS settles to 3, which is still at
                    // least 2. Any service 2 combination fails.
                    const bool allowed = mailClass == 0 && service != 2 && acs >= 2
                                         && (notification == 2 || notification == 3);
                    EXPECT_EQ(rules.isEnabled(s("SecureDestruction")), allowed)
                        << mailClass << service << acs << notification;
                    EXPECT_EQ(rules.secureDestruction(), allowed) << mailClass << service << acs << notification;
                }
}

// The loops cover 4 x 3 x 5 x 6 x 4 x 3 = 4320 loaded combinations. Bit 0 of flags sets tracking
// and bit 1 sets Secure Destruction.
TEST(ImbSetupRulesTest, RoutinesSettleSoRunningThemAgainChangesNothing)
{
    for (int mailClass = 0; mailClass < 4; ++mailClass)
        for (int service = 0; service < 3; ++service)
            for (int acs = 0; acs < 5; ++acs)
                for (int notification = 0; notification < 6; ++notification)
                    for (int flags = 0; flags < 4; ++flags)
                        for (int serials = 0; serials < 3; ++serials) {
                            Choices setup;
                            setup.mailClass = mailClass;
                            setup.service = service;
                            setup.acs = acs;
                            setup.notification = notification;
                            setup.iv = flags & 1;
                            setup.secure = flags & 2;
                            setup.serials = serials;
                            // Varies the save mode with the other choices without adding a seventh
                            // loop. For example, ACS 2 with serials 1 gives 3 % 2 = 1, a separate
                            // file.
                            setup.saveMode = (acs + serials) % 2;
                            ImbSetupRules rules;
                            show(rules, setup);
                            const QStringList settled = snapshot(rules);
                            // Running the four setup routines again must reproduce the snapshot
                            // exactly, so one showing already reaches a stable state.
                            rules.classsetup();
                            rules.serviceSetUp();
                            rules.serialSetUp();
                            rules.saveModeSetUp();
                            // ASSERT ends the test at the first unsettled combination instead of
                            // reporting thousands.
                            ASSERT_EQ(snapshot(rules), settled) << mailClass << service << acs << notification << flags;
                        }
}

TEST(ImbSetupRulesTest, ClicksEndInTheSameStateAsLoadingTheirResult)
{
    const struct
    {
        const char *name;
        Choices start;
        std::vector<const char *> clicks;
        // Choices fill in field order: mailClass, service, acs, notification, serials, saveMode,
        // fileName, iv, oels, secure. So {2, 0, 1} is Periodicals, Basic, manual ACS.
        Choices result;
    } rows[] = {
        {"periodicals", {}, {"PeriodicalClass"}, {2, 0, 1}},
        {"full service one-code", {0, 0, 3}, {"Full"}, {0, 1, 4}},
        {"back to basic", {0, 1, 4}, {"Basic"}, {0, 0, 3}},
        {"marketing trsr", {0, 0, 2, 5}, {"StandardClass"}, {1, 0, 2, 4}},
        {"secure destruction", {0, 0, 2, 2}, {"SecureDestruction", "CSR2", "Full"}, {0, 1, 2, 3, 0, 0, 0, false, false, true}},
        {"secure destruction dropped", {0, 0, 2, 2, 0, 0, 0, false, false, true}, {"Nonauto", "Basic"}, {0, 0, 2, 2}},
        {"serials from the list", {}, {"SerialsInFile", "SeparateFile", "AskForName"}, {0, 0, 0, 0, 2, 1, 1}},
        {"tracking and oels", {}, {"IVTracking", "oels"}, {0, 0, 0, 0, 0, 0, 0, true, true}},
    };
    // Clicking from the start state and loading the expected result must give identical snapshots.
    // This also checks the settling the clicks trigger, such as Nonauto dropping Secure
    // Destruction, which Basic does not bring back.
    for (const auto &row : rows) {
        ImbSetupRules clicked;
        show(clicked, row.start);
        for (const char *click : row.clicks)
            clicked.userClick(s(click));
        ImbSetupRules loaded;
        show(loaded, row.result);
        EXPECT_EQ(snapshot(clicked), snapshot(loaded)) << row.name;
    }
}

TEST(ImbSetupRulesTest, SerialSourceSetsTheSerialLabelOrHidesTheBox)
{
    const struct
    {
        int serials;
        bool shown;
        const char *label;
    } rows[] = {
        {0, true, "First serial number for this mailing:"},
        {1, true, "Serial number for this mailing:"},
        {2, false, "Serial number for this mailing:"}, // hidden: keeps the last caption
    };
    ImbSetupRules rules;
    // The rows run in order on one instance, so the hidden third row still shows the caption the
    // second row left.
    for (const auto &row : rows) {
        rules.setSerials(row.serials);
        EXPECT_EQ(rules.isVisible(s("serialLabel")), row.shown) << row.serials;
        EXPECT_EQ(rules.isVisible(s("serialNo")), row.shown) << row.serials;
        EXPECT_EQ(rules.caption(s("serialLabel")), s(row.label)) << row.serials;
    }
}

TEST(ImbSetupRulesTest, SaveCaptionsFollowTrackingAndSerialSource)
{
    const struct
    {
        bool iv;
        int serials;
        const char *group;
        const char *separateFile;
    } rows[] = {
        {true, 0, "Where should barcodes and tracking #s be saved?",
         "In a separate file of just barcodes and tracking #s."},
        {true, 2, "Where should barcodes and tracking #s be saved?",
         "In a separate file of just barcodes and tracking #s."},
        {false, 2, "Where should the barcodes be saved?", "In a separate file of just barcodes."},
        {false, 0, "Where should barcodes and serial #s be saved?", "In a separate file of just barcodes and serial #s."},
        {false, 1, "Where should barcodes and serial #s be saved?", "In a separate file of just barcodes and serial #s."},
    };
    // Tracking decides the wording whatever the serial source. Without tracking, serials from the
    // list (2) drop the serial wording, while 0 and 1 keep it.
    for (const auto &row : rows) {
        ImbSetupRules rules;
        Choices setup;
        setup.iv = row.iv;
        setup.serials = row.serials;
        show(rules, setup);
        EXPECT_EQ(rules.caption(s("SaveMode")), s(row.group)) << row.iv << row.serials;
        EXPECT_EQ(rules.caption(s("SeparateFile")), s(row.separateFile)) << row.iv << row.serials;
    }

    // Into the list file: the file-name choice is hidden and disabled; a separate file shows it.
    ImbSetupRules rules;
    // Choices{} stores save mode 0, into the list file, where the file-name group is both hidden
    // and disabled.
    show(rules, Choices{});
    EXPECT_FALSE(rules.isVisible(s("FileName")));
    EXPECT_FALSE(rules.isEnabled(s("FileName")));
    rules.userClick(s("SeparateFile"));
    EXPECT_TRUE(rules.isVisible(s("FileName")));
    EXPECT_TRUE(rules.isEnabled(s("FileName")));
}

TEST(ImbSetupRulesTest, TrackingCaptionsChangeAtOnceByHandButOnlyAtTheEndOfAShowingWhenLoaded)
{
    ImbSetupRules rules;
    show(rules, Choices{});
    const QString serialWording = s("Where should barcodes and serial #s be saved?");
    const QString trackingWording = s("Where should barcodes and tracking #s be saved?");
    ASSERT_EQ(rules.caption(s("SaveMode")), serialWording);

    // A click reworks the caption at once, in both directions.
    rules.userClick(s("IVTracking"));
    EXPECT_EQ(rules.caption(s("SaveMode")), trackingWording);
    rules.userClick(s("IVTracking"));
    EXPECT_EQ(rules.caption(s("SaveMode")), serialWording);

    Choices tracked;
    tracked.iv = true;
    // After loadSettings alone the tracking flag is already true but the caption keeps the old
    // wording. Only showRoutines applies it, which is why show makes both calls.
    rules.loadSettings(settingsOf(tracked));
    EXPECT_TRUE(rules.ivTracking());
    EXPECT_EQ(rules.caption(s("SaveMode")), serialWording);
    rules.showRoutines();
    EXPECT_EQ(rules.caption(s("SaveMode")), trackingWording);
}

TEST(ImbSetupRulesTest, ServiceTypeLineShowsTheIdOfTheChoices)
{
    const struct
    {
        Choices setup;
        const char *id;
    } rows[] = {
        {{0, 0, 0}, "300"},
        {{0, 2, 0}, "300"},
        {{0, 1, 2, 2, 0, 0, 0, true}, "519"},
        {{0, 1, 2, 2, 0, 0, 0, true, false, true}, "525"},
        {{1, 0, 3, 1}, "334"},
        {{1, 0, 3, 1, 0, 0, 0, true}, "585"},
        {{1, 1, 3, 1, 0, 0, 0, true}, "548"}, // Full Service: One-Code becomes Full-Service ACS
        {{2, 0, 0}, "704"}, // Periodicals move to manual corrections first
        {{3, 1, 0, 0, 0, 0, 0, true}, "351"},
        {{1, 1, 3, 5}, "529"}, // One-Code becomes Full-Service ACS and TRSR becomes RSR
    };
    // Each row loads through a full showing, so the ID reflects the settled choices. For example,
    // {1, 1, 3, 5} is read as Full-Service ACS with option 4, and Nonauto gives the same ID as
    // Basic.
    for (const auto &row : rows) {
        ImbSetupRules rules;
        show(rules, row.setup);
        EXPECT_EQ(rules.caption(s("servicetypecode")),
                  s("The USPS Service Type ID code that will be encoded into your barcode is: ") + s(row.id))
            << row.id;
    }
}

TEST(ImbSetupRulesTest, MailerIdAndSerialChecksInOrder)
{
    const char *noMid = "Sorry, you must enter your USPS Mailer ID.";
    const char *badMid = "Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting with 9.";
    const char *noFirst = "You must fill in a starting number for the serial number assigned to each piece of mail.";
    const char *noSerial = "You must fill in a serial number for this mailing.";
    const char *tooLarge = "Sorry, if you have a 9-digit mailer ID, the starting serial number may not be larger than "
                           "999,999. If you mail more than 1 million pieces of the same mail class in a 45 day period, "
                           "you must get a new 6-digit mailer ID from USPS.";
    using F = ImbSetupRules::Field;
    const struct
    {
        int row;
        const char *mid;
        const char *serial;
        int serials;
        int failing;
        const char *message;
        F field;
    } rows[] = {
        {1, "", "", 0, 1, noMid, F::MailerID},
        {2, "12345", "1", 0, 2, badMid, F::MailerID},
        {3, "1234567", "1", 0, 2, badMid, F::MailerID},
        {4, "12345678", "1", 2, 2, badMid, F::MailerID},
        {5, "812345678", "1", 0, 2, badMid, F::MailerID},
        {6, "123456", "", 0, 3, noFirst, F::serialNo},
        {7, "123456", "", 1, 4, noSerial, F::serialNo},
        {8, "123456", "", 2, 0, "", F::None},
        {9, "123456", "123456789", 0, 0, "", F::None},
        {10, "912345678", "1234567", 0, 5, tooLarge, F::serialNo},
        {11, "912345678", "1234567", 1, 5, tooLarge, F::serialNo},
        {12, "912345678", "1234567", 2, 0, "", F::None},
        {13, "912345678", "999999", 0, 0, "", F::None},
        {14, "912345678", "0000001", 0, 5, tooLarge, F::serialNo}, // counted in characters
        {15, "912345678", "", 1, 4, noSerial, F::serialNo},
    };
    // Serials from the list (2) skip every serial check, as rows 8 and 12 show, but a malformed
    // mailer ID still fails, as row 4 shows. Row 15 stops at check 4 before the length check.
    for (const auto &row : rows) {
        ImbSetupRules rules;
        rules.setSerials(row.serials);
        rules.setMailerID(s(row.mid));
        rules.setSerialNo(s(row.serial));
        const ImbSetupRules::EntryCheck check = rules.checkEntries();
        EXPECT_EQ(check.number, row.failing) << "row " << row.row;
        EXPECT_EQ(check.message, s(row.message)) << "row " << row.row;
        EXPECT_EQ(check.field, row.field) << "row " << row.row;
        // passed() is expected to be true exactly when the failing number is 0.
        EXPECT_EQ(check.passed(), row.failing == 0) << "row " << row.row;
    }
}

TEST(ImbSetupRulesTest, StoresExactlyItsTwelveLines)
{
    ImbSetupRules rules;
    Choices setup;
    setup.mailClass = 3;
    setup.service = 1;
    setup.acs = 2;
    setup.notification = 4;
    setup.serials = 2;
    setup.saveMode = 1;
    setup.fileName = 1;
    setup.iv = true;
    setup.oels = true;
    setup.mailerId = "912345678";
    // These settled values also cover the edge cases. Bound Printed keeps Traditional ACS and RSR2
    // (code 4), and Secure Destruction is stored as "f".
    setup.serial = "4711"; // kept although the box is hidden for serials from the list
    show(rules, setup);

    QStringList before;
    // Sixty distinct marker lines show that storeSettings writes exactly the twelve indices below
    // and leaves every other line as it was.
    for (int i = 0; i < 60; ++i)
        before << QStringLiteral("line %1").arg(i);
    engine::SettingsStore prefs(before);
    rules.storeSettings(prefs);

    QStringList expected = before;
    // The indices are where each value is expected: 2 save mode, 3 file name, 9 mailer ID, 10
    // serial, 11 class, 12 service, 13 ACS, 14 tracking, 15 oels, 19 serial source, 22
    // notification, 23 Secure Destruction.
    expected[2] = s("1");
    expected[3] = s("1");
    expected[9] = s("912345678");
    expected[10] = s("4711");
    expected[11] = s("3");
    expected[12] = s("1");
    expected[13] = s("2");
    expected[14] = s("t");
    expected[15] = s("t");
    expected[19] = s("2");
    expected[22] = s("4");
    expected[23] = s("f");
    EXPECT_EQ(prefs.lines(), expected);
}

TEST(ImbSetupRulesTest, LoadedBoxTextsAreCutToNineThenKeepOnlyDigitsAsTheBoxesShowThem)
{
    const struct
    {
        const char *line;
        const char *box;
    } rows[] = {
        {"123456", "123456"},          {"123456 ", "123456"},        {" 912345678", "91234567"},
        {"12a456", "12456"},           {"12345678901", "123456789"}, {"12a4567890", "12456789"},
        {"", ""},
    };
    // The text is first cut to nine characters, then non-digits are removed. " 912345678" becomes
    // " 91234567" and then "91234567". "12a4567890" becomes "12a456789" and then "12456789". An
    // empty line stays empty.
    for (const auto &row : rows) {
        ImbSetupRules rules;
        Choices setup;
        setup.mailerId = row.line;
        setup.serial = row.line;
        show(rules, setup);
        EXPECT_EQ(rules.mailerID(), s(row.box)) << '"' << row.line << '"';
        EXPECT_EQ(rules.serialNo(), s(row.box)) << '"' << row.line << '"';
    }
}
