/*
 * Gives ListSource its default column-name and run-reading behaviour, and keeps the process-wide
 * state a list job shares: the current list, the dBase field widths, the text encoding and the
 * openers by list type. Each piece of state is a function-local static, created on first use and
 * living until the program ends.
 */
#include "listbarcoding/ListSource.h"

#include <QHash>

#include <algorithm>

namespace listbarcoding {

int ColumnChoice::highest() const
{
    // Gives -1 when no role has a column; with zip5 = 3, barcode = 7 and every other role -1 it
    // gives 7.
    return std::max({address, zip5, zip4, zip, barcode, dp, oel, serialread, tracking});
}

bool listTypeBrowsesColumnNames(const QString &type)
{
    return type == QLatin1String("Ascii Tab-Merge") || type == QLatin1String("Ascii Bar-Delimited") ||
           type == QLatin1String("Ascii Merge") || type == QLatin1String("dBase");
}

bool ListSource::browsesColumnNames() const
{
    return listTypeBrowsesColumnNames(listType());
}

QStringList ListSource::columnNames()
{
    if (browsesColumnNames())
        return browseRecord(0);
    // A workbook has no position 0, so its column names are read from row 1.
    if (listType() == QLatin1String("Excel"))
        return browseRecord(1);
    return {};
}

QStringList ListSource::readRunRecord(int r, const std::vector<bool> &used, bool *whole)
{
    QStringList fields;
    *whole = readRunFields(r, used, fields);
    return fields;
}

bool ListSource::readRunFields(int r, const std::vector<bool> &used, QStringList &fields)
{
    Q_UNUSED(used);
    // The default ignores used and reads every field, which is why it always reports the record as
    // whole.
    fields = readRecord(r);
    return true;
}

static std::unique_ptr<ListSource> &currentListSlot()
{
    static std::unique_ptr<ListSource> list;
    return list;
}

ListSource *currentList()
{
    return currentListSlot().get();
}

void setCurrentList(std::unique_ptr<ListSource> list)
{
    // The list held before is freed here; passing nullptr just clears the slot.
    currentListSlot() = std::move(list);
}

std::vector<int> &fieldLengths()
{
    static std::vector<int> lengths;
    return lengths;
}

TextEncoding &listEncoding()
{
    static TextEncoding encoding = TextEncoding::Utf8;
    return encoding;
}

static QHash<QString, ListOpener> &openers()
{
    static QHash<QString, ListOpener> table;
    return table;
}

void registerListOpener(const QString &listType, ListOpener opener)
{
    // QHash::insert replaces an opener already registered under the same type.
    openers().insert(listType, std::move(opener));
}

ListOpener listOpener(const QString &listType)
{
    // An unregistered type gives an empty std::function, which callers must test before calling
    // it.
    return openers().value(listType);
}

} // namespace listbarcoding
