/*
 * Wraps the open functions of the three non-text list formats in openers and registers them under
 * the list types "dBase", "Pave" and "Excel". Each opener returns the opened list, or nullptr
 * after showing the format's warning, or silently when that warning is empty.
 */
#include "listbarcoding/ListOpeners.h"

#include "engine/ImbEncoder.h"
#include "listbarcoding/DbaseListSource.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/PresortListSource.h"
#include "listbarcoding/TableDlog.h"
#include "listbarcoding/WorkbookListSource.h"
#include "platform/Messages.h"

namespace listbarcoding {

namespace {

std::unique_ptr<ListSource> openDbase(const QString &path)
{
    QString warning;
    auto table = DbaseListSource::open(path, &warning);
    if (!table) {
        // An empty warning means the table could not be opened at all: the job ends silently.
        if (!warning.isEmpty())
            platform::showWarning(warning);
        return nullptr;
    }
    const QVector<int> widths = table->fieldLengths();
    // Replaces the shared widths of any earlier table, so the column dialog's width checks see
    // this table's fields.
    fieldLengths().assign(widths.begin(), widths.end());
    return table;
}

std::unique_ptr<ListSource> openPresort(const QString &path)
{
    QString warning;
    // The lambda captures nothing, so it reads engine::lastImbDigits each time the list calls it,
    // not once now.
    auto list = PresortListSource::open(path, [] { return engine::lastImbDigits; }, &warning);
    if (!list && !warning.isEmpty())
        platform::showWarning(warning);
    return list;
}

std::unique_ptr<ListSource> openWorkbook(const QString &path)
{
    QString warning;
    auto list = WorkbookListSource::open(
        path,
        [](const QStringList &sheetNames) {
            // Without a TableDlog the chooser returns 0 without asking the user.
            return TableDlog ? TableDlog->chooseSheet(sheetNames, QStringLiteral("Excel")) : 0;
        },
        &warning);
    // An empty warning means the user chose no worksheet: the job ends silently.
    if (!list && !warning.isEmpty())
        platform::showWarning(warning);
    return list;
}

} // namespace

void registerListOpeners()
{
    registerListOpener(QStringLiteral("dBase"), &openDbase);
    registerListOpener(QStringLiteral("Pave"), &openPresort);
    registerListOpener(QStringLiteral("Excel"), &openWorkbook);
}

} // namespace listbarcoding
