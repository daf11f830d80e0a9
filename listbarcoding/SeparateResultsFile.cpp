/*
 * Writes barcodes to a file apart from the list, one line per record, using the delimiter and
 * layout of the list's family. The static headerLine and recordLine build the texts. open
 * truncates the file and can write a header, writeRecord appends Latin-1 lines through writeLine,
 * and close flushes and closes the file. Any failure sets m_failed, which only open clears, so
 * close reports errors from earlier writes.
 */
#include "listbarcoding/SeparateResultsFile.h"

#include "engine/FileReplacement.h"

#include "listbarcoding/RunMessages.h"

#include <QFileInfo>

namespace listbarcoding {

SeparateResultsFile::SeparateResultsFile(ListFamily family, bool trackingApplies, bool trackingOn)
    : m_family(family), m_trackingApplies(trackingApplies), m_trackingOn(trackingOn)
{
}

QString SeparateResultsFile::headerLine(ListFamily family, bool trackingApplies, bool trackingOn)
{
    const QString barcode = QStringLiteral("barcode");
    // Without a tracking column only the barcode is written. Bar lists end every field with a bar,
    // so their header is "barcode|".
    if (!trackingApplies)
        return family == ListFamily::Bar ? barcode + QLatin1Char('|') : barcode;
    const QString name = trackingOn ? QStringLiteral("tracking") : QStringLiteral("serial");
    switch (family) {
    case ListFamily::Comma:
        return barcode + QLatin1Char(',') + name;
    case ListFamily::Bar:
        return barcode + QLatin1Char('|') + name + QLatin1Char('|');
    case ListFamily::Tab:
    case ListFamily::NotText:
        break;
    }
    // Tab and NotText lists both reach this point and get tab-separated output.
    return barcode + QLatin1Char('\t') + name;
}

QString SeparateResultsFile::recordLine(ListFamily family, bool trackingApplies, const QString &barcode,
                                        const QString &tracking, bool rawHasQuote)
{
    switch (family) {
    case ListFamily::Comma:
        // When the list's raw line held a quote, each field is quoted too, e.g.
        // "barcode","tracking".
        if (rawHasQuote) {
            const QString b = QLatin1Char('"') + barcode + QLatin1Char('"');
            return trackingApplies ? QString(b + QStringLiteral(",\"") + tracking + QLatin1Char('"')) : b;
        }
        return trackingApplies ? QString(barcode + QLatin1Char(',') + tracking) : barcode;
    case ListFamily::Bar:
        return trackingApplies ? QString(barcode + QLatin1Char('|') + tracking + QLatin1Char('|'))
                               : QString(barcode + QLatin1Char('|'));
    case ListFamily::Tab:
    case ListFamily::NotText:
        break;
    }
    return trackingApplies ? QString(barcode + QLatin1Char('\t') + tracking) : barcode;
}

bool SeparateResultsFile::open(const QString &path, bool withHeader, QString *error)
{
    m_failed = false;
    m_file.setFileName(path);
    // An empty path is refused before any open and gets the same create warning as a failed open.
    if (path.isEmpty() || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = outputCreateWarning();
        return false;
    }
    // Without a header the open succeeds at once; with one, the header's write result decides.
    return !withHeader || writeLine(headerLine(m_family, m_trackingApplies, m_trackingOn));
}

bool SeparateResultsFile::writeRecord(const QString &barcode, const QString &tracking, bool rawHasQuote)
{
    return writeLine(recordLine(m_family, m_trackingApplies, barcode, tracking, rawHasQuote));
}

bool SeparateResultsFile::writeLine(const QString &line)
{
    // Each character becomes one byte. A short write marks the file failed, and every later call
    // then returns false even when its own write succeeds.
    const QByteArray bytes = line.toLatin1() + '\n';
    if (m_file.write(bytes) != bytes.size())
        m_failed = true;
    return !m_failed;
}

bool SeparateResultsFile::close(QString *error)
{
    if (m_file.isOpen()) {
        // Errors from the flush and from closing both count, since data still buffered is only
        // written there.
        if (!engine::flushToDisk(m_file))
            m_failed = true;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_failed = true;
    }
    // Unlike the shared run messages, this one shows the full path.
    if (m_failed && error)
        *error = QStringLiteral("Tarnwick could not write the barcodes to ") + m_file.fileName() +
                 QStringLiteral(". The disk may be full or the file may be locked.");
    return !m_failed;
}

} // namespace listbarcoding
