#pragma once

#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

// Spreadsheet number formats: renders a cell value the way a spreadsheet displays it under a format code.
namespace workbook {

// What a number format may cost. Every cell under a format is displayed by walking its parts (placeholders, date
// letters, runs of literal text), so the parts bound the time a cell takes and the length bounds the text it shows
// and the memory the format holds. Both lie far above any real format (spreadsheet programs let users type 255
// characters, and other writers go beyond that with long literal texts); a workbook holding a format beyond either
// is refused as damaged.
constexpr int maxFormatCodeLength = 32767; // characters, as many as a cell's text may hold
constexpr int maxFormatCodeParts = 1024;   // parts of all its sections together

// True when the format code stays within both bounds.
bool formatCodeWithinBounds(const QString &formatCode);

// The value under the format code ("General" or "" for the general format), as plain text: colours and padding
// characters are dropped, "_x" leaves one blank, "*x" leaves nothing. date1904 selects the 1904 date system.
// A date or time format on a value outside the calendar range shows "#" signs, as a spreadsheet does.
QString formatNumber(double value, const QString &formatCode, bool date1904 = false);

// A text cell under the format code: the fourth section (or a single section holding "@") with "@" replaced by
// the text; the text itself when the code has no text section.
QString formatText(const QString &text, const QString &formatCode);

// A format code worked out for display: its sections parsed, with what each number section does to a value.
class PreparedFormat;

// The prepared code, from a cache of the codes used last (prepared now when it is not there). The cache keeps as many
// codes as hold about a million characters together and, when full, drops the ones used longest ago.
std::shared_ptr<const PreparedFormat> prepareFormat(const QString &formatCode);

// formatNumber and formatText under a prepared code.
QString formatNumber(double value, const PreparedFormat &format, bool date1904 = false);
QString formatText(const QString &text, const PreparedFormat &format);

// How many codes this thread has prepared so far (for tests of the cache).
quint64 formatPreparations();

// The prepared codes of one open workbook by its own number for them (an XF or style index): each code is prepared
// once while the workbook is open, however many other codes its cells use in between. Past an allowance of a few
// times what the cache holds (counting each part of a code as many characters, for the memory it takes), a code is
// looked up in the cache at every use instead.
class HeldFormats
{
public:
    // The prepared code of the index; codeOf() gives its code when the index is met first.
    template <class CodeOf> std::shared_ptr<const PreparedFormat> get(quint32 index, CodeOf codeOf)
    {
        if (index < m_held.size() && m_held[index])
            return m_held[index];
        return hold(index, codeOf());
    }

private:
    std::shared_ptr<const PreparedFormat> hold(quint32 index, const QString &code);
    std::vector<std::shared_ptr<const PreparedFormat>> m_held;
    std::unordered_set<const PreparedFormat *> m_distinct; // each prepared code once, however many indexes share it
    qint64 m_cost = 0;
};

// The code of a built-in number format (ids 0 to 49, United States English); "General" for ids without one.
QString builtInFormatCode(int id);

// True when the format code shows a date or time.
bool isDateFormat(const QString &formatCode);

} // namespace workbook
