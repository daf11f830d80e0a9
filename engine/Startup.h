#pragma once

#include <QString>
#include <QStringList>

// Start-up: the application's folders and settings file before any window exists, then the settings list,
// character tables and designator list when the start screen is created.
namespace engine {

// What start-up needs from the operating system and the user interface; the application passes the real one,
// tests a scripted one.
class StartupEnvironment
{
public:
    virtual ~StartupEnvironment() = default;
    virtual QStringList fontFamilies() = 0;           // installed font family names, in the system's order
    virtual void showError(const QString &text) = 0;  // a modal error box with one OK button
    virtual void endApplication() = 0;                // the main window's EndApplication
    virtual QString executablePath() = 0;             // the running program's full path
    virtual QString homeFolder() = 0;                 // without a trailing "/"
    virtual QString documentsFolder() = 0;            // without a trailing "/"
    // Creates the folder with its missing parents.
    [[nodiscard]] bool makePath(const QString &folder) { return doMakePath(folder); }
    [[nodiscard]] bool setCurrentFolder(const QString &folder) { return doSetCurrentFolder(folder); }
    // Copies the sample workbook from the bundle into Documents (called only when the bundle has it and
    // Documents lacks it). This default copies nothing.
    virtual void copySampleWorkbook(const QString &from, const QString &to) {}

private:
    // What makePath and setCurrentFolder do. Callers reach them only through those functions: GCC does not report
    // a dropped result of a virtual function, but it does for those.
    virtual bool doMakePath(const QString &folder) = 0;
    virtual bool doSetCurrentFolder(const QString &folder) = 0;
};

// Version texts, font check, folders, settings folder and a default "prefs.dat" when missing, sample workbook,
// Documents as current folder. Returns false when the settings folder cannot be created: the error box has
// been shown, environment.endApplication() called, and nothing further done. A settings file that cannot be
// written shows one error box (settingsNotSavedMessage with startupSettingsNotSaved()); start-up goes on.
bool prepareStartup(StartupEnvironment &environment);

// What a settings file that could not be written at start-up costs: "Tarnwick will start with its standard
// settings, and the settings you change may not be remembered."
QString startupSettingsNotSaved();

// Shows the error box when no installed family is named "Roboto" in any letter case.
void checkForFonts(StartupEnvironment &environment);

// Builds the character tables, loads "prefs.dat" into prefs, pads it to 55 lines, repairs it, saves it and builds
// the designator list. Shows nothing. A missing file starts from the new-file values and is written; a file that
// exists but cannot be read also starts from them but is left as it is (never replaced by defaults here).
void setupfiles();

// The 55 lines of a newly written "prefs.dat".
QStringList newSettingsLines();

// Pads lines to 55 and replaces each value that fails its line's rule (one digit, one to three digits, "t"/"f").
void repairSettingsLines(QStringList &lines);

} // namespace engine
