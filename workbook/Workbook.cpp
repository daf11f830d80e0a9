#include "workbook/Workbook.h"

#include "engine/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace workbook {

using workbookerrors::setError;

namespace workbookerrors {
WorkbookError cannotOpen(const QString &path)
{
    return {Kind::CannotOpen, QStringLiteral("Cannot open ") + path + QStringLiteral(".")};
}
WorkbookError unsupported()
{
    return {Kind::Unsupported, QStringLiteral("The workbook format is unsupported.")};
}
WorkbookError notAWorkbook()
{
    return {Kind::NotAWorkbook, QStringLiteral("The file is not a workbook.")};
}
WorkbookError damaged(const QString &what)
{
    return {Kind::Damaged, QStringLiteral("The workbook is damaged: ") + what + QStringLiteral(".")};
}
WorkbookError encrypted()
{
    return {Kind::Encrypted, QStringLiteral("The workbook is encrypted or protected with a password.")};
}
WorkbookError binaryWorkbook()
{
    return {Kind::BinaryWorkbook, QStringLiteral("The workbook is an Excel Binary (.xlsb) file.")};
}
WorkbookError tooLarge()
{
    return {Kind::TooLarge, QStringLiteral("The workbook is too large to read.")};
}
WorkbookError cannotSave(const QString &path)
{
    return {Kind::CannotSave, QStringLiteral("Cannot save ") + path + QStringLiteral(".")};
}
void setError(WorkbookError *error, const WorkbookError &failure)
{
    if (error)
        *error = failure;
}
} // namespace workbookerrors

QStringList Workbook::rowStrings(int row, int columns) const
{
    QStringList texts;
    texts.reserve(columns);
    for (int column = 1; column <= columns; ++column)
        texts << getStringFromCell(row, column);
    return texts;
}

std::unique_ptr<Workbook> Workbook::open(const QString &path, WorkbookError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, workbookerrors::cannotOpen(path));
        return nullptr;
    }
    const QByteArray head = file.read(8);
    file.close();

    static const char zipLocal[] = "PK\x03\x04";
    static const char zipEmpty[] = "PK\x05\x06";
    static const char ole2[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (head.startsWith(QByteArray(zipLocal, 4)) || head.startsWith(QByteArray(zipEmpty, 4)))
        return openXlsxWorkbook(path, error);
    if (head.startsWith(QByteArray(ole2, 8)))
        return openXlsWorkbook(path, error); // also refuses an encrypted package, which travels in OLE2
    // A bare BIFF2 to BIFF5 stream starts with its BOF record.
    if (head.size() >= 4) {
        const int recordId = quint8(head[0]) | (quint8(head[1]) << 8);
        if (recordId == 0x0009 || recordId == 0x0209 || recordId == 0x0409 || recordId == 0x0809)
            return openXlsWorkbook(path, error);
    }
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QStringLiteral("XLSX") || suffix == QStringLiteral("XLS"))
        setError(error, workbookerrors::damaged(QStringLiteral("unknown file signature")));
    else
        setError(error, workbookerrors::notAWorkbook());
    return nullptr;
}

bool readWorkbookFile(const QString &path, QByteArray &bytes, WorkbookError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, workbookerrors::cannotOpen(path));
        return false;
    }
    if (file.size() > maxWorkbookPartSize) {
        setError(error, workbookerrors::tooLarge());
        return false;
    }
    bytes = file.readAll();
    if (bytes.size() != file.size()) {
        setError(error, workbookerrors::cannotOpen(path));
        return false;
    }
    return true;
}

// A workbook with other names or attributes, or in a folder that takes no new files, keeps its identity: the
// complete new workbook is written to a temporary file first and then copied over it in place. The temporary
// file stays, and is named, when that copy fails part way.
static bool writeWorkbookInPlace(const QString &path, const QByteArray &bytes, WorkbookError *error)
{
    if (!QFileInfo(path).isWritable()) {
        setError(error, workbookerrors::cannotSave(path));
        return false;
    }
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.") + QFileInfo(path).suffix());
    copy.setAutoRemove(false);
    if (!copy.open() || copy.write(bytes) != bytes.size() || !engine::flushToDisk(copy)) {
        copy.remove();
        setError(error, workbookerrors::cannotSave(path));
        return false;
    }
    copy.close();
    switch (engine::copyInPlace(copy.fileName(), path)) {
    case engine::InPlaceCopy::Copied:
        copy.remove();
        return true;
    case engine::InPlaceCopy::Untouched:
        copy.remove();
        setError(error, workbookerrors::cannotSave(path));
        return false;
    case engine::InPlaceCopy::Incomplete:
        break;
    }
    WorkbookError failure = workbookerrors::cannotSave(path);
    failure.text += QStringLiteral(" The complete workbook stays in ") + copy.fileName() + QStringLiteral(".");
    setError(error, failure);
    return false;
}

bool writeWorkbookFile(const QString &path, const QByteArray &bytes, WorkbookError *error)
{
    if (engine::mustReplaceInPlace(path))
        return writeWorkbookInPlace(path, bytes, error);
    // QSaveFile also refuses a target that exists and is not writable.
    QSaveFile file(path);
    // A small workbook stays in the write buffer until the end: commitSaveFile sees a full disk even then.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !engine::commitSaveFile(file)) {
        setError(error, workbookerrors::cannotSave(path));
        return false;
    }
    return true;
}

} // namespace workbook
