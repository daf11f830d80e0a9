/*
 * Chooses a workbook reader from the file's first eight bytes, not from its name. The zip
 * signatures go to the xlsx reader. The OLE2 signature goes to the xls reader, unless the compound
 * file holds an encrypted package. A leading BIFF BOF record id also goes to the xls reader. The
 * suffix only picks between two error texts when no signature matches. workbookerrors supplies the
 * user-facing texts, and an error is written only when the caller passed a pointer for it.
 */
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "platform/Workbook.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace workbookerrors {
QString cannotOpen(const QString &path)
{
    return QStringLiteral("Cannot open ") + path + QStringLiteral(".");
}
QString unsupported()
{
    return QStringLiteral("The workbook format is unsupported.");
}
QString notAWorkbook()
{
    return QStringLiteral("The file is not a workbook.");
}
QString damaged(const QString &what)
{
    return QStringLiteral("The workbook is damaged: ") + what + QStringLiteral(".");
}
QString encrypted()
{
    return QStringLiteral("The workbook is encrypted or protected with a password.");
}
QString binaryWorkbook()
{
    return QStringLiteral("The workbook is an Excel Binary (.xlsb) file.");
}
QString tooLarge()
{
    return QStringLiteral("The workbook is too large to read.");
}
QString cannotSave(const QString &path)
{
    return QStringLiteral("Cannot save ") + path + QStringLiteral(".");
}
} // namespace workbookerrors

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// An encrypted ECMA-376 package travels inside an OLE2 compound file as the stream "EncryptedPackage".
bool isEncryptedPackage(const QString &path)
{
    // gsf_init runs once per process, on the first encrypted-package check; the static local's
    // initialisation makes that one-time call thread-safe.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised);
    const QByteArray name = QFile::encodeName(path);
    GsfInput *input = gsf_input_stdio_new(name.constData(), nullptr);
    if (!input)
        return false;
    bool found = false;
    GsfInfile *ole = gsf_infile_msole_new(input, nullptr);
    if (ole) {
        GsfInput *child = gsf_infile_child_by_name(ole, "EncryptedPackage");
        if (child) {
            found = true;
            g_object_unref(child);
        }
        g_object_unref(ole);
    }
    // Each object made here is released with g_object_unref, the child before its compound file
    // and the compound file before its input.
    g_object_unref(input);
    return found;
}

} // namespace

std::unique_ptr<Workbook> Workbook::open(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, workbookerrors::cannotOpen(path));
        return nullptr;
    }
    // A file shorter than eight bytes yields a shorter head, so the signature tests fail, while
    // the BOF test needs only four bytes.
    const QByteArray head = file.read(8);
    file.close();

    static const char zipLocal[] = "PK\x03\x04";
    static const char zipEmpty[] = "PK\x05\x06";
    static const char ole2[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (head.startsWith(QByteArray(zipLocal, 4)) || head.startsWith(QByteArray(zipEmpty, 4)))
        return openXlsxWorkbook(path, error);
    if (head.startsWith(QByteArray(ole2, 8))) {
        if (isEncryptedPackage(path)) {
            setError(error, workbookerrors::encrypted());
            return nullptr;
        }
        return openXlsWorkbook(path, error);
    }
    // A bare BIFF2 to BIFF5 stream starts with its BOF record.
    if (head.size() >= 4) {
        // The record id is the first two bytes read little-endian: the bytes 09 08 give 0x0809.
        const int recordId = quint8(head[0]) | (quint8(head[1]) << 8);
        if (recordId == 0x0009 || recordId == 0x0209 || recordId == 0x0409 || recordId == 0x0809)
            return openXlsWorkbook(path, error);
    }
    const QString suffix = QFileInfo(path).suffix().toUpper();
    // A name ending in .xlsx or .xls, in any letter case, whose bytes match no signature is
    // reported as damaged; any other name is reported as not a workbook.
    if (suffix == QStringLiteral("XLSX") || suffix == QStringLiteral("XLS"))
        setError(error, workbookerrors::damaged(QStringLiteral("unknown file signature")));
    else
        setError(error, workbookerrors::notAWorkbook());
    return nullptr;
}

} // namespace platform
