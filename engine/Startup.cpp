#include "engine/Startup.h"

#include "engine/AppGlobals.h"
#include "engine/CharTables.h"
#include "engine/Designators.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

#include <QFileInfo>

namespace engine {
namespace {

const QString kSampleWorkbook = QStringLiteral("Tarnwick Sample.xls");

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool oneDigit(const QString &value)
{
    return value.size() == 1 && isDigit(value.at(0));
}

bool oneToThreeDigits(const QString &value)
{
    if (value.isEmpty() || value.size() > 3)
        return false;
    for (QChar c : value) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool trueOrFalse(const QString &value)
{
    return value == QLatin1String("t") || value == QLatin1String("f");
}

enum class Rule { OneDigit, OneToThreeDigits, Switch };

struct Repair
{
    int line;
    Rule rule;
    const char *replacement;
};

// Applied in this order.
constexpr Repair kRepairs[] = {
    {prefSaveMode, Rule::OneDigit, "0"},
    {prefFileName, Rule::OneDigit, "0"},
    {prefMailCategory, Rule::OneToThreeDigits, "0"},
    {prefClass, Rule::OneDigit, "1"},
    {prefIMBService, Rule::OneDigit, "0"},
    {prefACStype, Rule::OneDigit, "0"},
    {prefIVTracking, Rule::Switch, "f"},
    {prefOels, Rule::Switch, "f"},
    {prefBallot, Rule::Switch, "f"},
    {prefReplyType, Rule::OneDigit, "0"},
    {prefSerials, Rule::OneDigit, "0"},
    {prefNotification, Rule::OneDigit, "0"},
    {prefSecureDestruction, Rule::Switch, "f"},
    {prefMIDbased, Rule::Switch, "f"},
    {prefDrawbox, Rule::Switch, "f"},
    {prefAddColumns, Rule::Switch, "f"},
};

bool passes(Rule rule, const QString &value)
{
    switch (rule) {
    case Rule::OneDigit:
        return oneDigit(value);
    case Rule::OneToThreeDigits:
        return oneToThreeDigits(value);
    case Rule::Switch:
        return trueOrFalse(value);
    }
    return false;
}

QString replaceMacOS(QString folder)
{
    return folder.replace(QStringLiteral("MacOS"), QStringLiteral("Resources"), Qt::CaseInsensitive);
}

} // namespace

QString startupSettingsNotSaved()
{
    return QStringLiteral("Tarnwick will start with its standard settings, and the settings you change may not be "
                          "remembered.");
}

QStringList newSettingsLines()
{
    QStringList lines(prefsMinLines, QString());
    const struct
    {
        int line;
        const char *value;
    } values[] = {
        {prefSaveMode, "0"},
        {prefFileName, "0"},
        {prefMailCategory, "1"},
        {prefOriginName, "MY COMPANY"},
        {prefOriginCitystate, "CITY ST"},
        {prefSerialNo, "1"},
        {prefClass, "1"},
        {prefIMBService, "0"},
        {prefACStype, "0"},
        {prefIVTracking, "f"},
        {prefOels, "f"},
        {prefBallot, "f"},
        {prefReplyType, "0"},
        {prefSerials, "0"},
        {prefNotification, "0"},
        {prefSecureDestruction, "f"},
        {prefMIDbased, "f"},
        {prefDrawbox, "f"},
        {prefLowestPieceID, "0"},
        {prefHighestPieceID, "0"},
        {prefAddColumns, "f"},
    };
    for (const auto &v : values)
        lines[v.line] = QString::fromLatin1(v.value);
    return lines;
}

void repairSettingsLines(QStringList &lines)
{
    while (lines.size() < prefsMinLines)
        lines.append(QString());
    for (const Repair &r : kRepairs) {
        if (!passes(r.rule, lines.at(r.line)))
            lines[r.line] = QString::fromLatin1(r.replacement);
    }
}

void setupfiles()
{
    codewordtochartable();

    const QString path = prefsFilePath();
    prefs = std::make_unique<SettingsStore>();
    bool saveBack = true;
    if (!prefs->load(path)) {
        // Without a readable file the run goes on with the values of a new file. One that exists but cannot be
        // read keeps its content on disk: writing defaults over it here would lose the user's settings for good.
        saveBack = !QFileInfo::exists(path);
        prefs->lines() = newSettingsLines();
    }
    repairSettingsLines(prefs->lines());
    // Nothing is shown here. A save that fails leaves the file on disk as it was, and the list in memory stays
    // usable: the repaired lines go out with the next save, whose failure that save reports. A file that could
    // not be made at all has been reported once already, by prepareStartup.
    if (saveBack && !prefs->save(path))
        qWarning("Start-up: the settings file %s could not be saved", qUtf8Printable(path));

    buildDesignators();
}

void checkForFonts(StartupEnvironment &environment)
{
    const QStringList families = environment.fontFamilies();
    for (const QString &family : families) {
        if (family.compare(QLatin1String("Roboto"), Qt::CaseInsensitive) == 0)
            return;
    }
    environment.showError(QStringLiteral("Sorry, the font named \"Roboto\" has not been properly installed on your "
                                         "system.\r\rTarnwick will continue to run, but the words on the screens "
                                         "and on printouts will probably not line up properly."));
}

bool prepareStartup(StartupEnvironment &environment)
{
    appVersion = QStringLiteral("4.1.2");
    appUpdateDate = QStringLiteral("June 2018");
    mainCaption = QStringLiteral("Tarnwick Version ") + appVersion + QStringLiteral(" - Updated ") + appUpdateDate;

    checkForFonts(environment);

    const QString executable = environment.executablePath();
    resourcesDir = replaceMacOS(executable.left(executable.lastIndexOf(u'/') + 1));
    helpDir = resourcesDir + QStringLiteral("help/");
    prefsDir = environment.homeFolder() + QStringLiteral("/Library/Application Support/Tarnwick/");
    documentsDir = environment.documentsFolder() + QStringLiteral("/");

    if (!QFileInfo(prefsDir).isDir() && !environment.makePath(prefsDir)) {
        environment.showError(QStringLiteral("Sorry, Tarnwick is unable to create the directory ") + prefsDir +
                              QStringLiteral(" and cannot continue.") +
                              QStringLiteral(" Please contact us for help resolving this."));
        environment.endApplication();
        return false;
    }

    // Without a settings file every choice the user makes is lost when the application ends, and each later save
    // fails the same way: the user hears of it once, here, and the application runs on with the new-file values.
    const QString settingsFile = prefsFilePath();
    if (!QFileInfo::exists(settingsFile) && !SettingsStore(newSettingsLines()).save(settingsFile))
        environment.showError(settingsNotSavedMessage(settingsFile, startupSettingsNotSaved()));

    const QString sampleFrom = resourcesDir + kSampleWorkbook;
    const QString sampleTo = documentsDir + kSampleWorkbook;
    if (!QFileInfo::exists(sampleTo) && QFileInfo::exists(sampleFrom))
        environment.copySampleWorkbook(sampleFrom, sampleTo);

    // Not reported: every later open or save names its folder in full, so it does not rely on the current one.
    if (!environment.setCurrentFolder(documentsDir))
        qWarning("Start-up: could not make %s the current folder", qUtf8Printable(documentsDir));
    return true;
}

} // namespace engine
