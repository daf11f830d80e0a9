#pragma once

#include "mailpieces/PlacardFace.h"
#include "mailpieces/PrintoutFit.h"
#include "platform/Printer.h"

#include <QString>
#include <QStringList>

namespace engine {
class SettingsStore;
}

namespace mailpieces {

// The container placards dialog without a window: the top line, the sort levels of the chosen category, the
// container ID with its limit and hint, the mailer-area lines, the pink-paper notice, the remembered placard
// in lines 51 to 54 and the checks before printing. The form shows this state and reports typing back to it.
class PlacardRules
{
public:
    // Showing: the container ID limit and hint from line 9, the category's sort levels and pink-paper notice,
    // then the last placard from lines 51 to 54 (the memo only when line 54 is not empty).
    void show(const engine::SettingsStore &prefs, int categoryCode);

    QString destination() const { return m_destination; }
    void setDestination(const QString &text) { m_destination = text.toUpper(); }
    QStringList sortLevels() const { return m_levels; }
    // The chosen level, "" for none.
    QString sortLevel() const { return m_level >= 0 ? m_levels.at(m_level) : QString(); }
    // Selects the item of that text, or none when the list has no such item.
    void selectSortLevel(const QString &level);
    QString containerID() const { return m_containerID; }
    // Keeps at most the box's maximum length, as the box does.
    void setContainerID(const QString &text) { m_containerID = text.left(m_containerIDMaxLength); }
    QStringList memoLines() const { return m_memo; }
    // A TAB inside a line becomes a blank: line 54 joins the lines with TABs.
    void setMemoLines(const QStringList &lines);

    // 9 with a 9-character Mailer ID in line 9, otherwise 12; the hint under the box names the same number.
    int containerIDMaxLength() const { return m_containerIDMaxLength; }
    QString containerIDHint() const;
    bool pinkPaperNotice() const { return m_pinkPaper; }
    static QString pinkPaperText();

    // A character the container barcode cannot carry (outside codes 32 to 127): the message for typed or pasted
    // text, "" when the text is fine.
    static QString containerIDProblem(const QString &text);

    // `printon`: "Print Placard" is enabled with a top line, a sort level and a container ID.
    bool printEnabled() const;
    // Clear: empties the fields and the memo; the settings stay untouched.
    void clear();

    // `CheckTags`: the checks before printing; ok, or the message of the first failure and the field that
    // needs attention.
    enum class Field { None, Destination, SortLevel, ContainerID, Memo };
    struct PlacardCheck
    {
        bool ok = true;
        QString message;
        Field field = Field::None;
    };
    // With the settings list, the company name and city of lines 7 and 8 are measured on the page as well. The
    // mailer area's lines are counted against the paper given (the page setup's; Letter unless told).
    PlacardCheck CheckTags(const engine::SettingsStore *prefs = nullptr,
                           const platform::PrintPage &paper = printoutFit::letterPage()) const;
    // The check once the print dialog has been confirmed, against the page and printable area the printer prints
    // on: "" when the whole placard fits, otherwise the message.
    QString pageProblem(const engine::SettingsStore &prefs, const platform::PrintPage &page) const;

    // What a print writes into lines 51 to 54 (nothing when top line or sort level is empty; the caller has
    // emptied them before).
    void rememberPlacard(engine::SettingsStore &prefs) const;
    // The placard as printed: the current fields with line 6's stored code, the company and city of lines 7 and 8
    // and line 9's Mailer ID.
    PlacardFace placard(const engine::SettingsStore &prefs) const;

private:
    PlacardCheck fitCheck(const engine::SettingsStore *prefs, const platform::PrintPage &page, bool printing) const;

    QString m_destination;
    QStringList m_levels;
    int m_level = -1;
    QString m_containerID;
    QStringList m_memo;
    int m_containerIDMaxLength = 12;
    bool m_pinkPaper = false;
};

} // namespace mailpieces
