/*
 * Test helpers shared by the whole suite. They provide fakes for the platform seams that replay
 * scripted answers, and a temporary home that points the engine's global folders into it. There
 * are also small file and process wrappers and a scan for dark pixels on rendered pages. The
 * destructor of TempHome restores only HOME, so engine::prefsDir and engine::documentsDir keep
 * pointing into the temporary folder after it is gone.
 */
#include "support/TestSupport.h"

#include "engine/AppGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <ostream>

namespace testsupport {

// The request is recorded before the answer is taken, so a test can check what the dialog asked
// for even when it is cancelled.
QString ScriptedChooser::openFile(QWidget *, const platform::OpenRequest &request)
{
    openRequests.push_back(request);
    return nextAnswer();
}

QString ScriptedChooser::saveFile(QWidget *, const platform::SaveRequest &request)
{
    saveRequests.push_back(request);
    return nextAnswer();
}

// Open and save share one queue. With answers {"a", "b"}, an open and then a save get "a" and then
// "b". An empty queue gives a null QString, which stands for cancel.
QString ScriptedChooser::nextAnswer()
{
    if (answers.empty())
        return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

// The old HOME is captured in the initialiser, before the body overwrites it, so the destructor
// can put it back. Both subfolders are created so that code writing preferences or documents finds
// them in place.
TempHome::TempHome() : m_oldHome(qgetenv("HOME"))
{
    qputenv("HOME", m_dir.path().toUtf8());
    QDir(m_dir.path()).mkpath(QStringLiteral("Library/Application Support/Tarnwick"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
    engine::prefsDir = prefsDir();
    engine::documentsDir = documentsDir();
}

TempHome::~TempHome()
{
    qputenv("HOME", m_oldHome);
}

QString TempHome::prefsDir() const
{
    return m_dir.path() + QStringLiteral("/Library/Application Support/Tarnwick/");
}

QString TempHome::documentsDir() const
{
    return m_dir.path() + QStringLiteral("/Documents/");
}

QString testDataPath(const QString &name)
{
    // The build-supplied folder macro is a string literal, so it joins with "/" at compile time.
    return QStringLiteral(TARNWICK_TEST_DATA_DIR "/") + name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which looks the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Success means every byte was written; a short write returns false.
    return file.write(bytes) == bytes.size();
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // This waits at most 60000 ms. Whatever the program printed so far is returned, whether or not
    // it ended, and a program that cannot start gives an empty string.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QRect inkOf(const QImage &page)
{
    // In 8-bit grey each pixel is one byte, and a value below 128 counts as ink. Each dark pixel
    // is united into the box, so dots at (2,3) and (5,1) give QRect(2,1,4,3). A page with no dark
    // pixel gives a null QRect.
    const QImage image = page.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool runningUnderCi()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

void makeUnwritableFolder(const QString &folder)
{
    // Write bits are dropped for owner and group. When the effective user id is 0, permissions do
    // not stop writes, so the folder is deleted and a plain file is written at its path. cleanPath
    // strips a trailing slash so the file takes the folder's own name.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    if (::geteuid() == 0) {
        QDir(folder).removeRecursively();
        const QString path = QDir::cleanPath(folder);
        writeFile(path, "not a folder");
    }
}

void restoreWritableFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    // This undoes either form. A file in the folder's place is removed first, then mkpath
    // recreates the folder (it does nothing if the folder exists), and owner write is granted
    // again.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup);
}

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace testsupport

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
