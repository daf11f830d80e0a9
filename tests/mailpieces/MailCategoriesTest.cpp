// The mail-category table and the dialog's rules without a window: captions and hidden buttons per mode, the
// stored-code replacements of a showing, the Periodical/Newspaper pair, and the checks and storing of Next.
#include "mailpieces/MailCategories.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/MailCategoryRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using mailpieces::CategoryMode;
using mailpieces::MailCategories;
using mailpieces::MailCategoryRules;
using testsupport::s;

namespace {

// The tag given to show() picks the mode: 2 gives tags mode and 3 gives placards mode. Any other
// tag, such as 0 at the end of EachModeHidesItsButtons, keeps the mode from the previous showing.
constexpr int tagsTag = 2;
constexpr int placardsTag = 3;

// One expected category: its stored code, the object name of its button, and its caption in each
// mode.
struct Row
{
    int code;
    const char *button;
    const char *tags;     // nullptr: hidden in tags mode
    const char *placards; // nullptr: hidden in placards mode
};

// The 37 categories as the postal categories of the dialog list them.
const Row expected[] = {
    {1, "flm", "Machinable", "Machinable"},
    {2, "fln", "Nonmachinable", "Nonmachinable"},
    {3, "fla", "Automation", "Automation"},
    {8, "flam", nullptr, "Auto/Mach"},
    {4, "ffn", "Presorted", "Presorted"},
    {5, "ffa", "Automation", "Automation"},
    {6, "ffc", "Co-Trayed", "Bar/Nonbar"},
    {101, "slm", "Machinable", "Machinable"},
    {102, "sln", "Nonmachinable", "Nonmachinable"},
    {103, "sla", "Automation", "Automation"},
    {114, "slam", nullptr, "Auto/Mach"},
    {104, "sfn", "Presorted", "Presorted"},
    {105, "sfa", "Automation", "Automation"},
    {106, "sfc", "Co-Sacked", "Bar/Nonbar"},
    {107, "sfm", "Merged", nullptr},
    {111, "SPMKLT", "Mktg < 6 oz.", "Mktg < 6 oz."},
    {112, "SPMKHV", "Mktg 6 oz. or more", "Mktg 6 oz. or more"},
    {108, "spm", "Machinable", "Machinable"},
    {109, "spi", "Irregular", "Irregular"},
    {113, "spmi", "Mach/Irreg", "Mach/Irreg"},
    {201, "pln", "Nonbarcoded", "Nonbarcoded"},
    {202, "pla", "Barcoded", "Barcoded"},
    {209, "plan", nullptr, "Bar/Nonbar"},
    {203, "pfn", "Nonbarcoded", "Nonbarcoded"},
    {204, "pfa", "Barcoded", "Barcoded"},
    {205, "pfc", "Co-Sacked", "Bar/Nonbar"},
    {206, "pfm", "Merged", nullptr},
    {207, "ppi", "Irregular", "Irregular"},
    {208, "ppmg", "Merged", nullptr},
    {501, "bfn", "Presorted", "Presorted"},
    {502, "bfa", "Automation", "Automation"},
    {503, "bfc", "Co-Sacked", "Bar/Nonbar"},
    {504, "bpm", "Machinable", "Machinable"},
    {505, "bpi", "Irregular", "Irregular"},
    {401, "dse", "Priority Mail Express", nullptr},
    {402, "dsp", "Priority Mail", nullptr},
    {403, "cmm", "CMM Drop Shipments", nullptr},
};

// The size check first rules out extra or missing entries, so the row loop can then check each
// lookup and caption one to one.
TEST(MailCategoriesTest, TableHoldsEveryCategoryWithItsCaptionsInBothModes)
{
    ASSERT_EQ(MailCategories::all().size(), std::size(expected));
    for (const Row &row : expected) {
        SCOPED_TRACE(row.button);
        const auto *category = MailCategories::byButton(s(row.button));
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->code, row.code);
        // byCode must return the same entry pointer that byButton found, so lookups by code and by
        // button agree.
        EXPECT_EQ(MailCategories::byCode(row.code), category);
        EXPECT_EQ(category->isShown(CategoryMode::Tags), row.tags != nullptr);
        EXPECT_EQ(category->isShown(CategoryMode::Placards), row.placards != nullptr);
        EXPECT_EQ(category->caption(CategoryMode::Tags), row.tags ? s(row.tags) : QString());
        EXPECT_EQ(category->caption(CategoryMode::Placards), row.placards ? s(row.placards) : QString());
    }
    // A Newspaper code is the Periodicals button with the other choice of the pair.
    EXPECT_EQ(MailCategories::byCode(305)->buttonName(), s("pfc"));
    // 0 is the no-category code (see NoChosenCategoryKeepsLineSix), and 110 falls in the gap
    // between 109 and 111, so neither one resolves.
    EXPECT_EQ(MailCategories::byCode(0), nullptr);
    EXPECT_EQ(MailCategories::byCode(110), nullptr);
}

TEST(MailCategoriesTest, EachModeHidesItsButtons)
{
    // Tags mode hides exactly the three rows whose tags caption is null, in table order. The
    // placards list is sorted first because its order is not pinned. It holds the six buttons
    // whose placards caption is null, plus OpenDistLabel.
    EXPECT_EQ(MailCategories::hiddenComponents(CategoryMode::Tags), QStringList({s("flam"), s("slam"), s("plan")}));
    QStringList placards = MailCategories::hiddenComponents(CategoryMode::Placards);
    placards.sort();
    EXPECT_EQ(placards, QStringList({s("OpenDistLabel"), s("cmm"), s("dse"), s("dsp"), s("pfm"), s("ppmg"), s("sfm")}));

    MailCategoryRules rules;
    // The store starts with prefsMinLines empty lines, so each pref index used below addresses an
    // existing line.
    engine::SettingsStore prefs(QStringList(engine::prefsMinLines, QString()));
    prefs.setLine(engine::prefMailCategory, s("1"));
    // Stored code 1 is fln-free flm, visible in both modes, so only the mode-dependent heading,
    // help page, visibility and captions change between the two showings.
    rules.show(placardsTag, prefs);
    EXPECT_EQ(rules.heading(), s("Mailing Categories for Placards"));
    EXPECT_EQ(rules.helpPage(), s("createplacards.html"));
    EXPECT_FALSE(rules.isVisible(s("OpenDistLabel")));
    EXPECT_TRUE(rules.isVisible(s("flam")));
    EXPECT_EQ(rules.caption(s("ffc")), s("Bar/Nonbar"));
    rules.show(tagsTag, prefs);
    EXPECT_EQ(rules.heading(), s("Mailing Categories for Tags"));
    EXPECT_EQ(rules.helpPage(), s("createtags.html"));
    EXPECT_TRUE(rules.isVisible(s("OpenDistLabel")));
    EXPECT_FALSE(rules.isVisible(s("flam")));
    EXPECT_EQ(rules.caption(s("ffc")), s("Co-Trayed"));
    // Any other tag changes neither mode nor fields.
    prefs.setLine(engine::prefOriginName, s("OTHER"));
    // The origin name stays empty because tag 0 does not reread the store; the earlier showings
    // read an empty origin line.
    rules.show(0, prefs);
    EXPECT_EQ(rules.mode(), CategoryMode::Tags);
    EXPECT_EQ(rules.originName(), QString());
}

class MailCategoryRulesTest : public testing::Test
{
protected:
    engine::SettingsStore prefs{QStringList(engine::prefsMinLines, QString())};
    MailCategoryRules rules;

    void showWith(int tag, const char *line6)
    {
        prefs.setLine(engine::prefMailCategory, s(line6));
        rules.show(tag, prefs);
    }
    QString line6() const { return prefs.line(engine::prefMailCategory); }
};

TEST_F(MailCategoryRulesTest, ShowingLoadsTheStoredCategory)
{
    struct Case
    {
        int tag;
        const char *stored;
        const char *checked;
        bool newspaper;
        const char *inMemory;
    };
    const Case cases[] = {
        {tagsTag, "305", "pfc", true, "205"},       {tagsTag, "309", "slm", false, "101"},
        {placardsTag, "309", "plan", true, "209"},  {tagsTag, "8", "slm", false, "101"},
        {placardsTag, "107", "slm", false, "101"},  {tagsTag, "107", "sfm", false, "107"},
        {placardsTag, "403", "slm", false, "101"},  {tagsTag, "114", "slm", false, "101"},
        {placardsTag, "114", "slam", false, "114"}, {tagsTag, "204", "pfa", false, "204"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.stored);
        MailCategoryRules fresh;
        // The flag starts opposite to the expected value, so the check below proves that show()
        // set it.
        fresh.setNewspaper(!c.newspaper);
        prefs.setLine(engine::prefMailCategory, s(c.stored));
        fresh.show(c.tag, prefs);
        EXPECT_EQ(fresh.checkedButton(), s(c.checked));
        // The newspaper flag is only pinned for Periodicals codes; for other categories the pair
        // does not apply.
        if (MailCategories::isPeriodicalsClass(s(c.inMemory).toInt())) {
            EXPECT_EQ(fresh.newspaper(), c.newspaper);
        }
        EXPECT_EQ(line6(), s(c.inMemory));
    }
}

// The mailer fields are valid, so checkEntries passes and storeSettings runs against a checked
// entry.
TEST_F(MailCategoryRulesTest, NextStoresTheCodeWithThePeriodicalChoice)
{
    prefs.setLine(engine::prefMailerID, s("123456"));
    prefs.setLine(engine::prefOriginName, s("ACME"));
    prefs.setLine(engine::prefOriginCitystate, s("TOWN ST"));

    showWith(tagsTag, "305");
    ASSERT_TRUE(rules.checkEntries().passed());
    rules.storeSettings(prefs);
    EXPECT_EQ(line6(), s("305")); // unchanged choice comes back as it was

    // 204 is pfa. Setting the newspaper choice gives 304, the same 100-higher code that 305 has
    // against 205.
    showWith(tagsTag, "204");
    rules.setNewspaper(true);
    EXPECT_EQ(rules.categoryCode(), 304);
    rules.storeSettings(prefs);
    EXPECT_EQ(line6(), s("304"));

    // A category outside the Periodicals ignores the pair.
    rules.checkButton(s("sla"));
    // The newspaper flag set above is still on, yet sla stores its own code 103 unchanged.
    rules.storeSettings(prefs);
    EXPECT_EQ(line6(), s("103"));
    EXPECT_EQ(rules.categoryCode(), 103);
}

TEST_F(MailCategoryRulesTest, NoChosenCategoryKeepsLineSix)
{
    prefs.setLine(engine::prefMailerID, s("123456"));
    showWith(tagsTag, "0");
    EXPECT_EQ(rules.checkedButton(), QString());
    EXPECT_EQ(rules.categoryCode(), 0);
    rules.storeSettings(prefs);
    EXPECT_EQ(line6(), s("0"));
}

TEST_F(MailCategoryRulesTest, HiddenButtonsCannotBeChosenOrStay)
{
    // Code 0 checks nothing, and flam can be chosen because placards mode shows it.
    showWith(placardsTag, "0");
    rules.checkButton(s("flam"));
    EXPECT_EQ(rules.checkedButton(), s("flam"));
    // Cancelled: line 6 still matches no button when tags mode shows, which hides "flam".
    rules.show(tagsTag, prefs);
    // After tags mode hides flam, slm takes its place as the checked button.
    EXPECT_EQ(rules.checkedButton(), s("slm"));
    // slam is hidden in tags mode, so checkButton ignores it and slm stays checked.
    rules.checkButton(s("slam"));
    EXPECT_EQ(rules.checkedButton(), s("slm"));
}

// setMailerID keeps only nine characters: 9123456789 becomes 912345678. storeSettings uppercases
// the name and city and drops the comma, so "Springfield, IL" becomes "SPRINGFIELD IL".
TEST_F(MailCategoryRulesTest, NextStoresTheMailerFieldsWithoutCommas)
{
    showWith(tagsTag, "1");
    rules.setOriginName(s("acme mail"));
    rules.setOriginCitystate(s("Springfield, IL"));
    rules.setMailerID(s("9123456789"));
    EXPECT_EQ(rules.mailerID(), s("912345678"));
    rules.storeSettings(prefs);
    EXPECT_EQ(prefs.line(engine::prefOriginName), s("ACME MAIL"));
    EXPECT_EQ(prefs.line(engine::prefOriginCitystate), s("SPRINGFIELD IL"));
    EXPECT_EQ(prefs.line(engine::prefMailerID), s("912345678"));
}

// The checks run city, then name, then an empty ID, then the ID's form. The all-empty case
// therefore reports the city, not the name. field names the box the message refers to.
TEST_F(MailCategoryRulesTest, NextChecksInOrder)
{
    using F = MailCategoryRules::Field;
    const QString cityMessage = s("Sorry, your mailer city and state must be filled in before you leave this screen.");
    const QString nameMessage = s("Sorry, your mailer company name must be filled in before you leave this screen.");
    const QString emptyId = s("Sorry, you must enter your USPS Mailer ID.");
    const QString badId = s("Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting with 9.");
    struct Case
    {
        const char *name;
        const char *city;
        const char *id;
        // A null message means the case passes, with an empty message and field None.
        const QString *message;
        F field;
    };
    // 812345678 fails for its leading 8, 12345 and 1234567 fail for their length, and 12A456 fails
    // for its letter. The other-script digits fail too, so only ASCII digits count.
    const Case cases[] = {
        {"", "", "", &cityMessage, F::originCitystate},
        {"", "TOWN ST", "123456", &nameMessage, F::originName},
        {"ACME", "TOWN ST", "", &emptyId, F::mailerID},
        {"ACME", "TOWN ST", "812345678", &badId, F::mailerID},
        {"ACME", "TOWN ST", "12345", &badId, F::mailerID},
        {"ACME", "TOWN ST", "1234567", &badId, F::mailerID},
        {"ACME", "TOWN ST", "12A456", &badId, F::mailerID},
        {"ACME", "TOWN ST", "١٢٣٤٥٦", &badId, F::mailerID}, // digits of another script
        {"ACME", "TOWN ST", "123456", nullptr, F::None},
        {"ACME", "TOWN ST", "912345678", nullptr, F::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        rules.setOriginName(s(c.name));
        rules.setOriginCitystate(s(c.city));
        rules.setMailerID(s(c.id));
        const auto check = rules.checkEntries();
        EXPECT_EQ(check.passed(), c.message == nullptr);
        EXPECT_EQ(check.message, c.message ? *c.message : QString());
        EXPECT_EQ(check.field, c.field);
    }
}

} // namespace
