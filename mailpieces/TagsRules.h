#pragma once

#include "mailpieces/TagSortLevels.h"
#include "mailpieces/TrayTag.h"
#include "platform/Printer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace mailpieces {

// The tray and sack tags dialog without a window: ten rows, the sort levels of the chosen category, the
// second-line fields, the tray boxes' limit, the cutting box, the remembered rows and the checks before
// printing. The form shows this state and reports typing and choices back to it.
class TagsRules
{
public:
    static constexpr int rowCount = 10;

    // Showing: the tray limit from line 9, the cutting box from line 25, the category's sort levels for every
    // row with none selected, then the rows remembered in lines 41 to 50. Destinations and tray numbers of
    // rows without a remembered line stay as they were.
    void show(const engine::SettingsStore &prefs, int categoryCode);
    // Restores the row of one remembered settings line (index 41 to 50) from its text.
    void loadLastTags(int line, const QString &text);

    // Rows are numbered 1 to 10. Boxes force upper case; tray boxes keep digits only.
    TagRow row(int n) const;
    void setDestination(int n, const QString &text);
    // Selects the item of that text, or none when the list has no such item (or text is "").
    void selectSortLevel(int n, const QString &level);
    // Typing into a disabled second-line box does nothing.
    void setSecondLine(int n, const QString &text);
    void setTrayNumber(int n, const QString &text);
    bool isSecondLineEnabled(int n) const { return m_rows.at(n - 1).secondEnabled; }

    bool isComplete(int n) const;
    bool isTouched(int n) const;
    bool isIncomplete(int n) const { return isTouched(n) && !isComplete(n); }
    // `printon`: "Print Tags" is enabled when at least one row is complete.
    bool printEnabled() const;

    // The sort levels offered in every row, and the second-line column's header (None hides the column).
    QStringList sortLevels() const { return m_levels; }
    SecondLineHeader secondLineHeader() const { return m_header; }
    bool secondLineColumnVisible() const { return m_header != SecondLineHeader::None; }
    // The tray boxes take 5 digits with a 9-character Mailer ID in line 9, otherwise 8.
    int trayMaxLength() const { return m_trayMaxLength; }

    bool drawbox() const { return m_drawbox; }
    void setDrawbox(bool on) { m_drawbox = on; }
    // Close and a confirmed print: line 25 := "t" or "f".
    void storeDrawbox(engine::SettingsStore &prefs) const;

    // Clear: every box emptied, no level chosen, second-line boxes disabled. Settings stay untouched.
    void clear();

    // `CheckTags`: the checks before printing; ok, or the first failure's message.
    struct TagCheck
    {
        bool ok = true;
        QString message;
        int row = 0; // the row the message names, 0 when it names none
    };
    TagCheck CheckTags() const;
    // The check once the print dialog has been confirmed: "" when the page of tags fits on the page and printable
    // area the printer prints on, otherwise the message that says what the tags need.
    static QString pageProblem(const platform::PrintPage &page);

    // What one printed page holds, row by row: the rows with a destination and a sort level are remembered in
    // lines 41 to 50 (the others emptied), and those whose destination has a blank print.
    void rememberPrintedRows(engine::SettingsStore &prefs) const;
    std::vector<std::pair<int, TrayTag>> printedTags(int categoryCode, const QString &mailerID) const;

private:
    struct Row
    {
        QString destination;
        int level = -1;
        QString second;
        bool secondEnabled = false;
        QString tray;
    };
    // `second` for row n: enabled for the levels that take a code, otherwise emptied and disabled.
    void second(int n);

    std::array<Row, rowCount> m_rows;
    QStringList m_levels;
    SecondLineHeader m_header = SecondLineHeader::None;
    int m_trayMaxLength = 8;
    bool m_drawbox = false;
    int m_categoryCode = 0; // the category of the last showing, which the content lines follow
    QString m_mailerID;     // line 9 at the last showing, printed on every tag
};

} // namespace mailpieces
