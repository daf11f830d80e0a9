/*
 * Tests for the column-selection dialog, driven the way the list reader drives it. A tab-separated
 * list is built in memory, the dialog gets the memo lines from ColumnSelection::initialMemo, the
 * list becomes current, tag 1 is set, and the dialog is shown. The tests then find widgets by
 * object name and check several things: texts, proposed columns, the warning when an output role
 * takes an input role's column, the flashing on a failed Finish (timed through the instant pacer),
 * the memo lines and tag written on Finish or Cancel, scrolling for a low work area, and pixel
 * rules for the layout. The current list and the settings are shared globals: SetUp makes fresh
 * settings and TearDown clears the current list.
 */
#include "listbarcoding/ColumnIDDlog.h"
#include "ListTestHelpers.h"
#include "engine/AppGlobals.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

using namespace listbarcoding;

namespace {

// The dynamic_cast to a reference throws std::bad_cast if the installed pacer is not an
// InstantPacer. Its pausedMs total lets tests measure pauses without waiting for them.
testsupport::InstantPacer &pacer()
{
    return dynamic_cast<testsupport::InstantPacer &>(platform::pacer());
}

class ColumnIDDlogTest : public ::testing::Test
{
protected:
    // The window title is built from engine::mainCaption with " - Column Selection" appended, so
    // it is set to a known text here.
    void SetUp() override
    {
        listtests::freshPrefs();
        testsupport::messages().boxes.clear();
        engine::mainCaption = QStringLiteral("Tarnwick Version 4.1.2 - Updated June 2018");
    }
    void TearDown() override { setCurrentList(nullptr); }

    // Shows the dialog for a list the way the list reader does, without waiting for the user.
    void open(const QByteArray &bytes, const QString &type)
    {
        // The record count and field count come from the list itself, so the "with 2 records"
        // label matches the two data lines below the header.
        auto list = listtests::textList(bytes, type, QStringLiteral("/lists/spring.txt"));
        dialog.setMemoLines(ColumnSelection::initialMemo(type, list->path(), list->recordCount(), list->fieldCount()));
        setCurrentList(std::move(list));
        dialog.setTag(1);
        dialog.show();
    }
    // A missing name is reported with the widget's name as a non-fatal failure, and null is still
    // returned to the caller.
    template <typename W> W *child(const char *name)
    {
        W *w = dialog.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // setCurrentIndex alone does not emit activated, and the dialog ignores changes that come
    // without it (see the dp check below). Emitting activated by hand is what makes this count as
    // the user's pick.
    void userPicks(const char *combo, int index)
    {
        QComboBox *c = child<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }

    testsupport::TempHome home;
    TColumnIDDlog dialog;
};

// The columns are NAME, ZIP, DP and BARCODE at indexes 0 to 3. So the proposals are zip 1, dp 2
// and barcode 3, and each drop-down holds four entries.
const QByteArray list("NAME\tZIP\tDP\tBARCODE\nAnn\t12345\t12\t\nBob\t23456\t13\t\n");

} // namespace

TEST_F(ColumnIDDlogTest, ShowsTheListAndTheProposals)
{
    open(list, listtypes::tabMerge);
    // Showing the dialog resets the tag from 1 to 0. Finish later sets it to 1000.
    EXPECT_EQ(dialog.tag(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarnwick Version 4.1.2 - Updated June 2018 - Column Selection"));
    EXPECT_EQ(child<QLabel>("fileTypeLabel")->text(),
              QStringLiteral("You opened: spring.txt. It's a tab-separated file, with 2 records."));
    EXPECT_EQ(child<QLabel>("CurrentRecordLabel")->text(), QStringLiteral("Column Names"));
    EXPECT_EQ(child<QLabel>("Heading")->text(), QStringLiteral("Column (Field) Selection Screen"));
    EXPECT_EQ(child<QLabel>("dpIntroLabel")->text(),
              QStringLiteral("\"Delivery point\" codes are extra 2 or 3 digit codes you get by CASS certifying your "
                             "mailing list. "));
    // The header row is shown first, labelled "Column Names", so there is no previous record. Next
    // Record moves to Record 1, and the drop-downs then list its values instead of the column
    // names.
    EXPECT_FALSE(child<QPushButton>("prevRecordbtn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("nextRecordBtn")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>("Memo1")->isVisible());

    QComboBox *zip = child<QComboBox>("zip");
    ASSERT_EQ(zip->count(), 4);
    EXPECT_EQ(zip->itemText(1), QStringLiteral("ZIP"));
    EXPECT_EQ(zip->currentIndex(), 1);
    EXPECT_EQ(zip->maxVisibleItems(), 20);
    EXPECT_EQ(zip->property("Tag").toInt(), 1);
    EXPECT_EQ(child<QComboBox>("dp")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>("barcode")->currentIndex(), 3);
    // zip5 starts empty because a whole-zip column was found.
    EXPECT_EQ(child<QComboBox>("zip5")->currentIndex(), -1);
    EXPECT_FALSE(child<QComboBox>("oel")->isVisible());
    EXPECT_FALSE(child<QComboBox>("oel")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("serialread")->isVisible());
    EXPECT_TRUE(child<QWidget>("Panel3")->isVisible());
    EXPECT_EQ(child<QLabel>("trackingLabel")->text(), QStringLiteral("Barcode Serial #s:"));
    for (const char *name : {"zipClear", "zip5Clear", "zip4Clear", "dpClear", "addressClear", "serialReadClear",
                             "oelClear", "barcodeClear", "trackingClear"})
        EXPECT_EQ(child<QToolButton>(name)->size(), QSize(19, 13)) << name;

    child<QPushButton>("nextRecordBtn")->click();
    EXPECT_EQ(child<QLabel>("CurrentRecordLabel")->text(), QStringLiteral("Record 1"));
    EXPECT_EQ(zip->itemText(1), QStringLiteral("12345"));
    EXPECT_EQ(zip->currentIndex(), 1);
    EXPECT_TRUE(child<QPushButton>("prevRecordbtn")->isEnabled());
    dialog.close();
}

// Picking column 1 (ZIP) for barcodes clears the zip role and warns. Clearing dp sets both the
// drop-down and the selection to -1. Checking addColumns hides the barcode's required mark, and
// Clear All empties barcode.
TEST_F(ColumnIDDlogTest, UserPicksClearsAndTheAddColumnsBox)
{
    open(list, listtypes::tabMerge);
    userPicks("barcode", 1);
    EXPECT_EQ(child<QComboBox>("zip")->currentIndex(), -1);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_TRUE(testsupport::messages().boxes[0].text.startsWith(
        QStringLiteral("Be careful. You may have just told Tarnwick to put barcode information into your zip code "
                       "column.")));

    child<QComboBox>("dp")->setCurrentIndex(0); // a change the dialog did not get from the user counts for nothing
    // The selection still has dp at column 2 after the unreported change to index 0.
    EXPECT_EQ(dialog.selection().column(Role::Dp), 2);

    child<QToolButton>("dpClear")->click();
    EXPECT_EQ(child<QComboBox>("dp")->currentIndex(), -1);
    EXPECT_EQ(dialog.selection().column(Role::Dp), -1);

    QLabel *mark = child<QLabel>("barcodeRequired");
    QCheckBox *add = child<QCheckBox>("addColumns");
    EXPECT_TRUE(add->isVisible());
    EXPECT_FALSE(add->isChecked());
    EXPECT_TRUE(mark->isVisible());
    add->setChecked(true);
    EXPECT_FALSE(mark->isVisible());

    child<QPushButton>("ClearBtn")->click();
    EXPECT_EQ(child<QComboBox>("barcode")->currentIndex(), -1);
    dialog.close();
}

// Notes what the lists show at the moment a message box comes up.
class ListsAtMessage final : public platform::MessageSink
{
public:
    // The sink records the index of the zip, oel and barcode drop-downs at the moment a box comes
    // up. This shows whether the other role was cleared before the warning or only after it.
    explicit ListsAtMessage(TColumnIDDlog &dialog) : m_dialog(dialog) {}
    void show(platform::MessageKind, const QString &text) override
    {
        texts << text;
        for (const char *name : {"zip", "oel", "barcode"})
            shown[name] = m_dialog.findChild<QComboBox *>(QString::fromLatin1(name))->currentIndex();
    }
    QStringList texts;
    std::map<std::string, int> shown;

private:
    TColumnIDDlog &m_dialog;
};

TEST_F(ColumnIDDlogTest, TheWarningComesAfterTheOtherRoleWasCleared)
{
    // Setting prefOels to "t" shows the oel drop-down, so oel can be the role that loses its
    // column.
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    const struct
    {
        const char *taken; // the input role whose column the barcode output takes
        int column;
        const char *named;
    } cases[] = {{"zip", 1, "zip code"}, {"oel", 4, "oel"}};
    for (const auto &c : cases) {
        // The fifth column OEL is at index 4, where the oel drop-down proposes it.
        open("NAME\tZIP\tDP\tBARCODE\tOEL\nAnn\t12345\t12\t\tX\n", listtypes::tabMerge);
        ASSERT_EQ(child<QComboBox>(c.taken)->currentIndex(), c.column) << c.taken;
        ListsAtMessage sink(dialog);
        platform::setMessageSink(&sink);
        userPicks("barcode", c.column);
        // The shared recorder is put back before any ASSERT can return early, so the local sink is
        // never left installed.
        platform::setMessageSink(&testsupport::messages());
        ASSERT_EQ(sink.texts.size(), 1) << c.taken;
        EXPECT_TRUE(sink.texts[0].contains(QStringLiteral("barcode information into your ") +
                                           QString::fromLatin1(c.named) + QStringLiteral(" column.")));
        EXPECT_EQ(sink.shown[c.taken], -1) << c.taken << " still showed its column beside the warning";
        EXPECT_EQ(sink.shown["barcode"], c.column) << c.taken;
        dialog.close();
    }
}

// The role lists look like the tags form's sort-level lists: the white face of an enabled edit box.
TEST_F(ColumnIDDlogTest, EnabledDropDownsShowAWhiteFace)
{
    open(list, listtypes::tabMerge);
    QComboBox *zip5 = child<QComboBox>("zip5");
    ASSERT_TRUE(zip5->isEnabled());
    ASSERT_EQ(zip5->currentIndex(), -1);
    // Pixel 5 at mid-height lies inside the empty edit field. A gray of at least 250 out of 255
    // means a white face.
    const QImage face = zip5->grab().toImage();
    EXPECT_GE(qGray(face.pixel(5, zip5->height() / 2)), 250);
    dialog.close();
}

// The longest column names the dialog knows for its roles show in full in every role's closed drop-down list.
TEST_F(ColumnIDDlogTest, DropDownsShowTheLongestKnownColumnNamesInFull)
{
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    engine::prefs->setLine(engine::prefSerials, QStringLiteral("2"));
    engine::prefs->setLine(engine::prefIVTracking, QStringLiteral("t"));
    const QStringList longest = {QStringLiteral("[DELIVERY_LINE_1]"), QStringLiteral("[DELIVERY_POINT]"),
                                 QStringLiteral("OWNERDELIVERYPT"),   QStringLiteral("DELIVERY_LINE_1"),
                                 QStringLiteral("[FULL_ZIPCODE]"),    QStringLiteral("TAXPAYERADDR1"),
                                 QStringLiteral("DELIVERY POINT"),    QStringLiteral("TRACKING_NO")};
    // The header is the eight names joined by tabs, followed by one data row of seven tabs, so
    // that row has eight empty fields.
    open(longest.join(QLatin1Char('\t')).toLatin1() + "\n" + QByteArray(longest.size() - 1, '\t') + "\n",
         listtypes::tabMerge);
    for (const char *name : {"zip", "zip5", "zip4", "dp", "address", "serialread", "oel", "barcode", "tracking"}) {
        QComboBox *combo = child<QComboBox>(name);
        ASSERT_TRUE(combo->isVisible()) << name;
        // The option mirrors a closed, framed, non-editable combo, so subControlRect gives the
        // field the style draws the label into.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The label is drawn one pixel in from each side of the field.
        for (const QString &text : longest)
            EXPECT_GE(field.width() - 2, combo->fontMetrics().horizontalAdvance(text))
                << name << " cuts " << text.toStdString();
    }
    dialog.close();
}

TEST_F(ColumnIDDlogTest, FinishFlashesOnAFailedCheckAndAcceptsValidChoices)
{
    open(list, listtypes::tabMerge);
    child<QToolButton>("zipClear")->click();
    const int paused = pacer().pausedMs;
    child<QPushButton>("okBtn")->click();
    EXPECT_EQ(pacer().pausedMs - paused, 1200); // three rounds of off and on, 200 ms each
    EXPECT_TRUE(child<QComboBox>("zip")->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.tag(), 0);
    EXPECT_EQ(dialog.memoLines().at(5), QStringLiteral("-1"));

    userPicks("zip", 1);
    child<QPushButton>("okBtn")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.tag(), 1000);
    EXPECT_EQ(dialog.result(), 1);
    const QStringList memo = dialog.memoLines();
    ASSERT_EQ(memo.size(), 21);
    EXPECT_EQ(memo.at(5), QStringLiteral("1"));
    EXPECT_EQ(memo.at(12), QStringLiteral("2"));
    EXPECT_EQ(memo.at(19), QStringLiteral("3"));
    EXPECT_EQ(engine::prefs->line(28), QStringLiteral("f"));
}

TEST_F(ColumnIDDlogTest, CancelAndHelp)
{
    testsupport::RecordingUrlOpener opener;
    // The opener is a local object, so it is removed again at the end.
    platform::setUrlOpener(&opener);
    open(list, listtypes::tabMerge);
    child<QPushButton>("HelpBtn")->click();
    EXPECT_EQ(opener.opened, QStringList{engine::helpDir + QStringLiteral("fields.html")});
    child<QPushButton>("CancelBtn")->click();
    EXPECT_FALSE(dialog.isVisible());
    // Cancel closes with result 2, unlike Finish's 1, and leaves the tag at 0 and zip in the memo
    // unset.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(dialog.tag(), 0);
    EXPECT_EQ(dialog.memoLines().at(5), QStringLiteral("-1"));
    platform::setUrlOpener(nullptr);
}

// In save mode 1 the output panel is hidden, but the oel role and its required mark remain.
TEST_F(ColumnIDDlogTest, SeparateFileHidesTheOutputPanel)
{
    engine::prefs->setLine(engine::prefSaveMode, QStringLiteral("1"));
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    open(list, listtypes::tabMerge);
    EXPECT_FALSE(child<QWidget>("Panel3")->isVisible());
    EXPECT_TRUE(child<QComboBox>("oel")->isVisible());
    EXPECT_TRUE(child<QLabel>("oelRequired")->isVisible());
    dialog.close();
}

TEST_F(ColumnIDDlogTest, LowWorkAreaScrollsTheContentAndTheDialogKeepsItsSize)
{
    auto *box = child<QScrollArea>("VertScrollBox1");
    auto *track = child<QFrame>("outerScrollBarRect");
    // At a height of 500 no scrolling is needed: applyLowWorkArea returns false, the box fills the
    // 500-pixel height and the track stays hidden. At 420 it returns true, the box shrinks to 370
    // with an always-on scroll bar and a visible track of the same height, and the dialog itself
    // stays 975x500.
    EXPECT_FALSE(dialog.applyLowWorkArea(500));
    EXPECT_EQ(dialog.size(), QSize(975, 500));
    EXPECT_EQ(box->height(), 500);
    EXPECT_TRUE(track->isHidden());

    EXPECT_TRUE(dialog.applyLowWorkArea(420));
    EXPECT_EQ(dialog.size(), QSize(975, 500));
    EXPECT_EQ(box->height(), 370);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(track->height(), 370);
    EXPECT_FALSE(track->isHidden());
}

// Nothing holds the dialog at a minimum size, so it can be shown unattended at one pixel.
TEST_F(ColumnIDDlogTest, UnattendedShowingCanShrinkTheDialogToOnePixel)
{
    dialog.resize(1, 1);
    EXPECT_EQ(dialog.size(), QSize(1, 1));
}

TEST_F(ColumnIDDlogTest, FormTextsAndNames)
{
    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {
        {"Heading", "Column (Field) Selection Screen"},
        {"Subheading", "Tell Tarnwick which columns in your mailing list has the information it needs."},
        {"Label1", "Tarnwick has guessed which columns in your mailing list contain the information it needs, as "
                   "shown on the drop-down lists below. Correct any selections where Tarnwick guessed wrong. Choose "
                   "columns for any required selections that are blank, and for any others you want to add. "},
        {"Label17", "Record now showing in drop-downs:"},
        {"Label9", "Choose the columns in your mailing list file that contain following information: "},
        {"Label33", "*"},
        {"Label16", "Required columns"},
        {"Label12", "Zip Codes:"},
        {"zipRequired", "*"},
        {"Label18", "If your zip codes are entirely in one column, select that column here: "},
        {"completeZipLabel", "Entire Zip Code:"},
        {"Label24", "If your zip codes are split into two columns, select those columns here:"},
        {"zip5Label", "First 5 Digits:"},
        {"zip4Label", "Last 4 Digits:"},
        {"oelLabel", "Optional Endorsement Lines (OELs):"},
        {"oelRequired", "*"},
        {"dpHeaderLabel", "Delivery point codes or addresses:"},
        {"dpAddressRequired", "*"},
        {"dpIntroLabel",
         "\"Delivery point\" codes are extra 2 or 3 digit codes you get by CASS certifying your mailing list. "},
        {"dpLabel", "Delivery Point Code:"},
        {"addressLabel", "Address:"},
        {"Label3", "Delivery point codes are required for barcoding. For demo purposes only, you may use addresses "
                   "instead. "},
        {"serialreadlabel", "Barcode serial #s:"},
        {"serialReadRequired", "*"},
        {"Label8", "Choose the columns where you want Tarnwick to save any of the following information. "},
        {"Label2", "BE CAREFUL -- Tarnwick will erase any information currently in any column you choose below."},
        {"barcodeLabel", "Barcodes:"},
        {"trackingLabel", "USPS Tracking #s:"},
    };
    // QString::fromUtf8 keeps the texts comparable even if any contain non-ASCII characters.
    for (const auto &t : texts)
        EXPECT_EQ(child<QLabel>(t.name)->text(), QString::fromUtf8(t.text)) << t.name;

    const struct
    {
        const char *name;
        const char *text;
    } buttons[] = {
        {"prevRecordbtn", "Previous Record"}, {"nextRecordBtn", "Next Record"}, {"ClearBtn", "Clear All Selections"},
        {"HelpBtn", "Get Help"},              {"CancelBtn", "Cancel"},          {"okBtn", "Finish"},
    };
    for (const auto &b : buttons)
        EXPECT_EQ(child<QPushButton>(b.name)->text(), QString::fromUtf8(b.text)) << b.name;
    EXPECT_FALSE(child<QPushButton>("prevRecordbtn")->isEnabled());
    EXPECT_EQ(child<QCheckBox>("addColumns")->text(),
              QStringLiteral("Add a new column to my data file for any item to the left that I leave blank."));
    for (const char *panel : {"Panel1", "Panel2", "Panel3"})
        EXPECT_NE(dialog.findChild<QWidget *>(QString::fromLatin1(panel)), nullptr) << panel;

    const struct
    {
        const char *name;
        int tag;
    } combos[] = {{"zip", 1},        {"zip5", 2},        {"zip4", 3},  {"dp", 8},       {"address", 9},
                  {"serialread", 10}, {"oel", 14},       {"barcode", 15}, {"tracking", 16}};
    for (const auto &c : combos) {
        QComboBox *combo = child<QComboBox>(c.name);
        EXPECT_EQ(combo->property("Tag").toInt(), c.tag) << c.name;
        EXPECT_EQ(combo->size(), QSize(140, 24)) << c.name;
        EXPECT_EQ(combo->maxVisibleItems(), 20) << c.name;
        // Tab reaches every list, and a click still gives it the focus.
        EXPECT_TRUE(combo->focusPolicy() & Qt::TabFocus) << c.name;
        EXPECT_TRUE(combo->focusPolicy() & Qt::ClickFocus) << c.name;
    }
}

// No text runs into another at the forms' font: with every row shown, the texts of the labels (wrapped as drawn)
// never touch, and two texts side by side on one line stand at least one em apart, more than a word space, so they
// do not read as one sentence. A required mark belongs to the text beside it and only must not touch it.
TEST_F(ColumnIDDlogTest, LabelTextsStandApart)
{
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    engine::prefs->setLine(engine::prefSerials, QStringLiteral("2"));
    engine::prefs->setLine(engine::prefIVTracking, QStringLiteral("t"));
    open(list, listtypes::tabMerge);
    // mark is true for a label whose whole text is "*", a required mark that only has to avoid
    // touching other texts.
    struct Text
    {
        QString name;
        QRect box; // where the text is drawn, in the dialog's coordinates
        bool mark;
    };
    std::vector<Text> texts;
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_EQ(label->font().family(), QStringLiteral("Roboto")) << label->objectName().toStdString();
        // Alignment and word wrap are passed together so boundingRect wraps the text as the label
        // draws it, not as one long line.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect box = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
        // Boxes are moved into dialog coordinates so that labels in different panels can be
        // compared.
        texts.push_back({label->objectName(), box.translated(label->mapTo(&dialog, QPoint(0, 0))),
                         label->text() == QLatin1String("*")});
    }
    // At least 30 texts must take part, so an empty or short search cannot pass by itself.
    ASSERT_GE(texts.size(), 30u);
    const int em = ui::theme::textPixels;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Text &a = texts[i];
            const Text &b = texts[j];
            const std::string pair = a.name.toStdString() + " / " + b.name.toStdString();
            EXPECT_FALSE(a.box.intersects(b.box)) << pair;
            // Two boxes share a line when their vertical ranges overlap, with QRect's top and
            // bottom both inclusive.
            const bool sameLine = a.box.top() <= b.box.bottom() && b.box.top() <= a.box.bottom();
            if (!sameLine || a.mark || b.mark)
                continue;
            // QRect::right() is left + width − 1, so subtracting 1 more counts the empty pixels
            // between the boxes. For example, a ending at 99 and b starting at 110 leaves 10 free
            // pixels. Taking the larger of the two differences handles either order.
            const int gap = std::max(b.box.left() - a.box.right(), a.box.left() - b.box.right()) - 1;
            EXPECT_GE(gap, em) << pair;
        }
    dialog.close();
}
