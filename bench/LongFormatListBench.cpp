// A list run (open, read every record, write a barcode and a tracking number into each row, save) over a workbook of
// 3,000 records whose cells carry number formats of the longest length, against the same run with short formats:
// - text: the name column under one format of 32,766 blanks and "@" (for .xls, 32,764 quoted blanks);
// - forty: the ZIP column under 40 formats of 32,767 characters, one after another down the rows.
// The lists are written once to /tmp by openpyxl (.xlsx) and converted by LibreOffice (.xls). Arguments: the kind of
// list (0 text, 1 forty), short (0) or long (1) formats, .xlsx (0) or .xls (1). The goal: a run with long formats
// within 3 times the same run with short ones, although each of its cells shows some 32,000 characters.
#include "ListRunTiming.h"
#include "listbarcoding/WorkbookListSource.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int listRecords = 3000;

const char *const makeList = R"(
import sys, openpyxl
kind, long_formats, for_xls, path = sys.argv[1], sys.argv[2] == '1', sys.argv[3] == '1', sys.argv[4]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'List'
sheet.append(['NAME', 'ADDRESS', 'ZIP', 'ZIP4', 'DP', 'BARCODE', 'TRACKING'])
letters = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN'
if long_formats:
    # LibreOffice drops unquoted leading blanks when it writes .xls: quoted there.
    name_format = '"' + ' ' * 32764 + '"@' if for_xls else ' ' * 32766 + '@'
    zip_formats = ['00000 "' + letter * 32759 + '"' for letter in letters]
else:
    name_format = '" "@'
    zip_formats = ['00000 "' + letter + '"' for letter in letters]
assert len(set(zip_formats)) == 40 and all(len(f) == 32767 for f in zip_formats + [name_format] if long_formats)
for r in range(1, %RECORDS% + 1):
    sheet.append(['Resident %d' % r, '%d Main St Apt 4' % r, 10000 + r % 89999, '6789', '12'])
    if kind == 'text':
        sheet.cell(row=r + 1, column=1).number_format = name_format
    else:
        sheet.cell(row=r + 1, column=3).number_format = zip_formats[r % 40]
book.save(path)
)";

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The list, made on first use.
QString ensureList(const char *kind, bool longFormats, bool xls)
{
    const QString base =
        QStringLiteral("/tmp/tarnwick-bench-formats-%1-%2-%3")
            .arg(QString::fromLatin1(kind), longFormats ? QStringLiteral("long") : QStringLiteral("short"))
            .arg(listRecords);
    const QString xlsx = base + (xls ? QStringLiteral("-for-xls.xlsx") : QStringLiteral(".xlsx"));
    if (!QFile::exists(xlsx)) {
        QString script = QString::fromLatin1(makeList);
        script.replace(QStringLiteral("%RECORDS%"), QString::number(listRecords));
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        if (!run(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, QString::fromLatin1(kind), flag(longFormats), flag(xls), xlsx}))
            return QString();
    }
    if (!xls)
        return xlsx;
    const QString converted = base + QStringLiteral("-for-xls.xls");
    if (!QFile::exists(converted)) {
        QTemporaryDir profile;
        if (!run(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                  QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                  QStringLiteral("/tmp"), xlsx}))
            return QString();
    }
    return QFile::exists(converted) ? converted : QString();
}

void BM_LongFormatListRun(benchmark::State &state)
{
    const char *kind = state.range(0) == 0 ? "text" : "forty";
    const bool xls = state.range(2) == 1;
    const QString source = ensureList(kind, state.range(1) == 1, xls);
    if (source.isEmpty()) {
        state.SkipWithError("cannot make the list (python3 with openpyxl, LibreOffice)");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(xls ? QStringLiteral("run.xls") : QStringLiteral("run.xlsx"));
    benchsupport::timeWorkbookListRuns(state, source, path, listRecords);
}

BENCHMARK(BM_LongFormatListRun)
    ->ArgNames({"forty", "long", "xls"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
