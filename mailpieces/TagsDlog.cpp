/*
 * Builds and runs the tray and sack tags form: ten rows of destination, sort level, second-line
 * code and tray number, a cutting-box check box, and the Clear, Back, Close and Print buttons.
 * Every edit goes into the TagsRules member first and is followed by refresh(), which sets every
 * widget back from the rules. m_refreshing keeps the signals that refresh itself sets off from
 * writing back. Printing checks the rows, then runs a print job that saves settings lines around
 * each copy and draws each page through printtags and drawTagPage.
 */
#include "mailpieces/TagsDlog.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/MailclassDlog.h"
#include "mailpieces/TagPrintout.h"
#include "mailpieces/UpperCaseFilter.h"
#include "platform/Messages.h"
#include "platform/PrintJob.h"
#include "platform/PrintingHelpers.h"
#include "platform/SettingsSave.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mailpieces {
namespace {

// The columns of the rows panel.
constexpr int tagLabelLeft = 8;
// Panel coordinates in pixels. Each row's boxes share one top, firstRowTop + (n - 1) x rowPitch,
// so tag 10 starts at 40 + 9 x 28 = 292 and ends at 314, inside the panel's 326-pixel height.
constexpr int destLeft = 56;
constexpr int destWidth = 220;
constexpr int contentsLeft = 282;
constexpr int contentsWidth = 200;
constexpr int secondLeft = 488;
constexpr int secondWidth = 96;
constexpr int trayLeft = 590;
constexpr int trayWidth = 70;
constexpr int firstRowTop = 40;
constexpr int rowPitch = 28;
constexpr int boxHeight = 22;

// This is handed to PrintSettingsSaves together with a print's lines, for its message when those
// lines are not saved.
QString tagsNotRemembered()
{
    return QStringLiteral("The tags are printed, but these rows and choices will not be remembered.");
}

// Sets the object name and returns the same pointer with its own type, so a widget is made, named
// and stored in one expression.
template <class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TtagsDlog::TtagsDlog(QWidget *mainWindow) : ui::ScrollingForm("tagsDlog", mainWindow)
{
    setCaptionSuffix(QStringLiteral(" - Tray/Sack Tags"));
    buildForm();
    refresh();
}

void TtagsDlog::buildForm()
{
    QWidget *content = this->content();
    ui::headingPanel(content, QStringLiteral("Intelligent Mail Barcode Tray or Sack Tags"), 15, 6, 670, 28);
    QLabel *instruction =
        ui::label(content, "Label1", QStringLiteral("Enter information for up to 10 tags:"), 15, 38, 400, 16);
    ui::theme::setTextColour(instruction, ui::theme::lightText());

    QFrame *panel = ui::panel(content, "TagsPanel", 15, 58, 670, 326);
    ui::label(panel, "TopLineLabel", QStringLiteral("Top Line of Tag"), destLeft, 4, destWidth, 16);
    ui::label(panel, "TopLineLabel2", QStringLiteral("(including destination and zip)"), destLeft, 19, destWidth, 16);
    ui::label(panel, "SortLevelLabel", QStringLiteral("Sort Level"), contentsLeft, 4, contentsWidth, 16);
    ui::label(panel, "SortLevelLabel2", QStringLiteral("(determines 2nd line of tag)"), contentsLeft, 19, contentsWidth,
              16);
    // Both headers sit at the same place; refresh makes at most one of them visible, chosen by the
    // category's header.
    m_labelCR = ui::label(panel, "LabelCR", QStringLiteral("Carrier Rte. Code"), secondLeft, 4, secondWidth, 16);
    m_labelSch = ui::label(panel, "labelSch", QStringLiteral("Scheme Letter"), secondLeft, 4, secondWidth, 16);
    ui::label(panel, "TrayLabel", QStringLiteral("Tray or"), trayLeft, 4, trayWidth, 16);
    ui::label(panel, "TrayLabel2", QStringLiteral("Sack #"), trayLeft, 19, trayWidth, 16);

    for (int n = 1; n <= TagsRules::rowCount; ++n) {
        const int top = firstRowTop + (n - 1) * rowPitch;
        const QString number = QString::number(n);
        RowWidgets &row = m_rows[std::size_t(n - 1)];
        ui::label(panel, "", QStringLiteral("Tag ") + number, tagLabelLeft, top + 3, destLeft - tagLabelLeft, 16)
            ->setObjectName(QStringLiteral("TagLabel") + number);
        row.dest = named(ui::editBox(panel, "", destLeft, top, destWidth, boxHeight), QStringLiteral("dest") + number);
        forceUpperCase(row.dest);
        row.contents = named(new QComboBox(panel), QStringLiteral("contents") + number);
        row.contents->setGeometry(contentsLeft, top, contentsWidth, boxHeight);
        ui::theme::styleDropDown(row.contents);
        row.second =
            named(ui::editBox(panel, "", secondLeft, top, secondWidth, boxHeight), QStringLiteral("second") + number);
        forceUpperCase(row.second);
        row.tray = named(ui::editBox(panel, "", trayLeft, top, trayWidth, boxHeight), QStringLiteral("tray") + number);
        // The validator's length limit is set in refresh, from the rules' tray width, not here.
        row.trayFilter = new TrayNumberFilter(row.tray);
        row.tray->setValidator(row.trayFilter);

        // destTyping, contents1Change to contents10Change, second1Change and trayTyping: the rules keep the rows,
        // the form shows them (second-line fields and "Print Tags" included).
        connect(row.dest, &QLineEdit::textChanged, this, [this, n](const QString &text) {
            // refresh sets texts and indexes, and those send these same signals; without this
            // return, each one would write back into the rules and call refresh again from inside
            // refresh.
            if (m_refreshing)
                return;
            m_rules.setDestination(n, text);
            refresh();
        });
        connect(row.contents, &QComboBox::currentIndexChanged, this, [this, n](int index) {
            if (m_refreshing)
                return;
            // An index of -1 comes when the selection is cleared. It is passed on as an empty
            // level, which the rules store as no level and which disables the row's second line.
            m_rules.selectSortLevel(n, index >= 0 ? m_rows[std::size_t(n - 1)].contents->itemText(index) : QString());
            refresh();
        });
        connect(row.second, &QLineEdit::textChanged, this, [this, n](const QString &text) {
            if (m_refreshing)
                return;
            m_rules.setSecondLine(n, text);
            refresh();
        });
        connect(row.tray, &QLineEdit::textChanged, this, [this, n](const QString &text) {
            if (m_refreshing)
                return;
            m_rules.setTrayNumber(n, text);
            refresh();
        });
    }

    m_drawbox = ui::checkBox(content, "drawbox", QStringLiteral("Draw cutting box around each tag"), 20, 392, 300, 20);
    ui::theme::setTextColour(m_drawbox, ui::theme::lightText());
    // Only the rules change, since nothing else on the form follows this box; the setting is
    // written on Close or before the first printed copy.
    connect(m_drawbox, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_refreshing)
            m_rules.setDrawbox(checked);
    });

    auto *clear = ui::button(content, "clearBtn", QStringLiteral("Clear"), 15, 464);
    addHelpButton(110, 464, QStringLiteral("createtags.html"));
    auto *back = ui::button(content, "backBtn", QStringLiteral("Back"), 410, 464);
    auto *close = ui::button(content, "CloseBtn", QStringLiteral("Close"), 505, 464);
    m_printBtn = ui::button(content, "printBtn", QStringLiteral("Print Tags"), 600, 464);
    setEscapeButton(clear);
    setDefaultButton(m_printBtn);

    connect(clear, &QPushButton::clicked, this, [this] { clearBtnClick(); });
    // Back ends the dialog at once, without storing the cutting-box choice.
    connect(back, &QPushButton::clicked, this, [this] { done(4); });
    connect(close, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(m_printBtn, &QPushButton::clicked, this, [this] { printBtnClick(); });
}

int TtagsDlog::categoryCode() const
{
    if (mailclassDlog)
        return mailclassDlog->rules().categoryCode();
    return engine::prefs ? engine::prefs->line(engine::prefMailCategory).toInt() : 0;
}

void TtagsDlog::FormShow()
{
    // The category's lists and the remembered rows are reloaded on every showing; without a
    // settings store, the rules keep what they hold.
    if (engine::prefs)
        m_rules.show(*engine::prefs, categoryCode());
    refresh();
    m_rows[0].dest->setFocus(Qt::OtherFocusReason);
}

void TtagsDlog::refresh()
{
    m_refreshing = true;
    const QStringList levels = m_rules.sortLevels();
    // Refilling a drop-down clears its selection, so the lists are rebuilt only when the levels
    // changed; each row's selection is set again below either way. The visible count stays at
    // least 1 for an empty list.
    if (levels != m_shownLevels) {
        for (RowWidgets &row : m_rows) {
            row.contents->clear();
            row.contents->addItems(levels);
            row.contents->setMaxVisibleItems(std::max(1, int(levels.size())));
        }
        m_shownLevels = levels;
    }
    const SecondLineHeader header = m_rules.secondLineHeader();
    m_labelCR->setVisible(header == SecondLineHeader::CarrierRoute);
    m_labelSch->setVisible(header == SecondLineHeader::SchemeLetter);
    m_drawbox->setChecked(m_rules.drawbox());

    // setText moves the cursor to the end, so it is called only when the rules changed the text.
    // For example, typed "ab" comes back from the rules as "AB" and is set, while an unchanged
    // text leaves the cursor where the user typed.
    const auto show = [](QLineEdit *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    for (int n = 1; n <= TagsRules::rowCount; ++n) {
        RowWidgets &row = m_rows[std::size_t(n - 1)];
        const TagRow tag = m_rules.row(n);
        show(row.dest, tag.destination);
        row.contents->setCurrentIndex(tag.sortLevel.isEmpty() ? -1 : int(levels.indexOf(tag.sortLevel)));
        row.second->setVisible(m_rules.secondLineColumnVisible());
        row.second->setEnabled(m_rules.isSecondLineEnabled(n));
        show(row.second, tag.secondLine);
        // This is set on every refresh, because the width that the rules read on showing can
        // change from one showing to the next.
        row.trayFilter->setLimit(m_rules.trayMaxLength());
        show(row.tray, tag.trayNumber);
    }
    m_printBtn->setEnabled(m_rules.printEnabled());
    m_refreshing = false;
}

void TtagsDlog::printtags(QPainter &canvas)
{
    if (!engine::prefs)
        return;
    engine::SettingsStore &prefs = *engine::prefs;
    // The rows are written before the page is drawn, and this happens on each copy, since the
    // print loop calls printtags once per copy.
    m_rules.rememberPrintedRows(prefs);

    TagSheet sheet;
    const QString mailerID = prefs.line(engine::prefMailerID);
    for (auto &[n, tag] : m_rules.printedTags(categoryCode(), mailerID))
        sheet.faces[std::size_t(n - 1)] = std::move(tag);
    sheet.companyName = prefs.line(engine::prefOriginName);
    sheet.cityState = prefs.line(engine::prefOriginCitystate);
    sheet.mailerId = mailerID;
    // The cutting-box choice is read from settings, not from the rules, which is why the job
    // stores it before the first copy.
    sheet.cuttingBox = prefs.line(engine::prefDrawbox) == QLatin1String("t");
    drawTagPage(canvas, sheet, platform::dotsPerPointX(), platform::dotsPerPointY(), platform::getoffsets());
}

void TtagsDlog::printBtnClick()
{
    // The first failing check stops the print before the print job starts.
    const TagsRules::TagCheck check = m_rules.CheckTags();
    if (!check.ok) {
        platform::showWarning(check.message);
        return;
    }
    // The cutting-box choice and the rows are saved before the first copy and after each; tags that were never
    // printed are not remembered as the last ones printed.
    std::vector<int> printedLines{engine::prefDrawbox};
    for (int n = 0; n < 10; ++n)
        printedLines.push_back(engine::prefLastTags + n);
    // The job's callbacks hold saves by reference, so runPrintJob must not keep them past its
    // return.
    platform::PrintSettingsSaves saves(engine::prefs.get(), printedLines, tagsNotRemembered());
    platform::PrintJob job;
    job.title = QStringLiteral("Tray/Sack Tags");
    job.beforeFirstCopy = [this, &saves] {
        if (engine::prefs)
            m_rules.storeDrawbox(*engine::prefs);
        saves.save();
    };
    job.pageProblem = [](const platform::PrintPage &page) { return TagsRules::pageProblem(page); };
    job.drawPage = [this](QPainter &canvas) { printtags(canvas); };
    job.afterEachCopy = [&saves] { saves.save(); };
    // When nothing reached the printer, the lines saved before the first copy are put back.
    job.afterNothingSent = [&saves] { saves.putBack(); };
    platform::runPrintJob(this, job);
    saves.tellIfUnsaved();
}

void TtagsDlog::clearBtnClick()
{
    // Only the rows are emptied; the cutting-box choice stays as it was.
    m_rules.clear();
    refresh();
    m_rows[0].dest->setFocus(Qt::OtherFocusReason);
}

void TtagsDlog::CloseBtnClick()
{
    if (engine::prefs) {
        m_rules.storeDrawbox(*engine::prefs);
        // The dialog closes with 1 even when saving fails and a warning is shown.
        platform::saveSettingsOrWarn(*engine::prefs, platform::choicesNotRemembered());
    }
    done(1);
}

} // namespace mailpieces
