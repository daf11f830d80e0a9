#pragma once

#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/Pacer.h"
#include "platform/UrlOpener.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <iosfwd>
#include <vector>

namespace testsupport {

// Records every message box instead of showing it. TestMain installs one for the whole run.
class RecordingMessages final : public platform::MessageSink
{
public:
    struct Box
    {
        platform::MessageKind kind;
        QString text;
    };
    void show(platform::MessageKind kind, const QString &text) override { boxes.push_back({kind, text}); }
    std::vector<Box> boxes;
};
RecordingMessages &messages(); // the recorder installed by TestMain; tests clear it as they need

// Makes flashing and other short waits instant.
class InstantPacer final : public platform::Pacer
{
public:
    void processEvents() override {}
    void pause(int ms) override { pausedMs += ms; }
    int pausedMs = 0;
};

// Answers open and save dialogs with prepared paths ("" = cancel) and records the requests.
class ScriptedChooser final : public platform::FileChooser
{
public:
    QString openFile(QWidget *, const platform::OpenRequest &request) override;
    QString saveFile(QWidget *, const platform::SaveRequest &request) override;
    std::deque<QString> answers;
    std::vector<platform::OpenRequest> openRequests;
    std::vector<platform::SaveRequest> saveRequests;

private:
    QString nextAnswer(); // the next prepared path, "" (cancel) when none is left
};

// Records opened addresses instead of opening them; with accepts false, no program takes them.
class RecordingUrlOpener final : public platform::UrlOpener
{
public:
    bool open(const QString &pathOrUrl) override
    {
        opened << pathOrUrl;
        return accepts;
    }
    QStringList opened;
    bool accepts = true;
};

// A fresh temporary folder used as the user's home: sets HOME and the engine's folders under it.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString prefsDir() const;     // ends with "/"
    QString documentsDir() const; // ends with "/"

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// True when the environment variable CI is set: the install script (scripts/install-deps.sh) has run, so every
// reader and tool that tests call on is there.
bool runningUnderCi();

// A test that needs a reader or tool the install script provides (a python3 module, LibreOffice, ...) and does
// not find it: skipped on a developer's machine, failed under CI, where a skip would hide a broken install.
// Ends the test either way:  if (!haveXlrd()) TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
#define TARNWICK_SKIP_WITHOUT_TOOL(what)                                                                               \
    do {                                                                                                               \
        if (testsupport::runningUnderCi()) {                                                                           \
            GTEST_FAIL() << (what) << " (CI is set: the install script provides it)";                                  \
        } else {                                                                                                       \
            GTEST_SKIP() << (what);                                                                                    \
        }                                                                                                              \
    } while (false)

// Makes the settings folder (folder) unwritable for this process: read-only, and, for root, whom permissions
// do not stop, replaced by a plain file of the same name. restoreWritableFolder undoes either.
void makeUnwritableFolder(const QString &folder);
void restoreWritableFolder(const QString &folder);

// Test text as a Qt string (conversions from char strings are explicit in this project).
QString s(const char *text);

QString testDataPath(const QString &name); // tests/data/<name>
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// What a program prints on its standard output, waiting at most a minute for it to end.
QString run(const QString &program, const QStringList &arguments);
// The smallest box holding every dark dot (grey below half) of a rendered page.
QRect inkOf(const QImage &page);

} // namespace testsupport

// Failing comparisons print Qt strings as quoted text rather than as lists of characters. Qt's string class
// lives in the global namespace, so this is where GoogleTest looks for its printer.
void PrintTo(const QString &text, std::ostream *os);
