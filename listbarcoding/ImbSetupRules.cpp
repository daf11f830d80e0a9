/*
 * Holds the setup form's state without any widgets and applies its rules to it. The state is a
 * checked code per radio group (-1 for none), three check flags, the Mailer ID and serial texts,
 * sets of disabled and hidden component names, and caption overrides. Every change queues a
 * Handler, and settle runs the queue in order. A handler runs rule routines that may check other
 * codes, and those checks queue further handlers for the same loop. loadSettings and storeSettings
 * move twelve settings lines in and out of this state, and checkEntries validates the two texts.
 */
#include "listbarcoding/ImbSetupRules.h"

#include "engine/ServiceTypes.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "engine/SettingsValues.h"
#include "platform/CharFilter.h"

#include <algorithm>

namespace listbarcoding {
namespace {

using engine::codeOf;
using engine::switchText;

// Button names per group, in code order: the stored code is the index, not the place on screen.
const char *const saveModeButtons[] = {"AddToFile", "SeparateFile"};
const char *const fileNameButtons[] = {"PresetName", "AskForName"};
// The order must match the ids the dialog gives its buttons and the class codes below, because all
// three meet only through these numbers.
const char *const classButtons[] = {"firstClass", "StandardClass", "PeriodicalClass", "BoundPrinted"};
const char *const serviceButtons[] = {"Basic", "Full", "Nonauto"};
const char *const acsButtons[] = {"NoACS", "ManualACS", "TraditionalACS", "OneCodeACS", "FullServiceACS"};
const char *const serialButtons[] = {"UniqueAddress", "UniqueMailing", "SerialsInFile"};
const char *const notificationButtons[] = {"ASR1", "ASR2", "CSR1", "CSR2", "RSR2", "TRSR2"};

// Keeps the list order, so indexOf on the result gives a button's code.
template <std::size_t N> QStringList names(const char *const (&list)[N])
{
    QStringList out;
    for (const char *name : list)
        out << QLatin1String(name);
    return out;
}

QString name(const char *text)
{
    return QLatin1String(text);
}

// Codes used by the rules.
constexpr int classFirst = 0, classMarketing = 1, classPeriodicals = 2, classBoundPrinted = 3;
constexpr int serviceFull = 1, serviceNonauto = 2;
constexpr int acsNone = 0, acsManual = 1, acsTraditional = 2, acsOneCode = 3, acsFullService = 4;
// The ASR codes 0 and 1 need no constant, because no rule singles them out.
constexpr int notifyCsr1 = 2, notifyCsr2 = 3, notifyRsr2 = 4, notifyTrsr2 = 5;
constexpr int serialsPerPiece = 0, serialsPerMailing = 1, serialsFromList = 2;
constexpr int saveIntoList = 0;

// No rule routine changes the state without a user or settings change behind it, so a handful of
// passes always settles; the bound only guards against a rule that would flip forever.
constexpr int maxHandlerRuns = 100;

// True only for CSR1 and CSR2, codes 2 and 3.
bool isChangeService(int notificationCode)
{
    return notificationCode == notifyCsr1 || notificationCode == notifyCsr2;
}

// An empty text fails, as does any character outside the ASCII digits: "12a" fails and "120"
// passes.
bool isDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// GroupCount is no real group, so it gives an empty list.
QStringList ImbSetupRules::groupButtons(Group group)
{
    switch (group) {
    case SaveMode:
        return names(saveModeButtons);
    case FileName:
        return names(fileNameButtons);
    case mailClass:
        return names(classButtons);
    case service:
        return names(serviceButtons);
    case acsType:
        return names(acsButtons);
    case serialType:
        return names(serialButtons);
    case notification:
        return names(notificationButtons);
    case GroupCount:
        break;
    }
    return {};
}

// The table is indexed by the Group value, so its order must follow that enumeration.
QString ImbSetupRules::groupName(Group group)
{
    static const char *const groupNames[] = {"SaveMode", "FileName",   "mailClass",   "service",
                                             "acsType",  "serialType", "notification"};
    return group < GroupCount ? name(groupNames[group]) : QString();
}

// Each group name is followed by its button names, then come the six other named components. The
// dialog walks this list in its refresh.
QStringList ImbSetupRules::components()
{
    QStringList out;
    for (int g = 0; g < GroupCount; ++g)
        out << groupName(Group(g)) << groupButtons(Group(g));
    out << QStringLiteral("IVTracking") << QStringLiteral("oels") << QStringLiteral("SecureDestruction")
        << QStringLiteral("serialLabel") << QStringLiteral("serialNo") << QStringLiteral("servicetypecode");
    return out;
}

// validate may rewrite kept in place. Its signature needs the caret argument, which is then
// ignored.
QString ImbSetupRules::boxText(const QString &text)
{
    // An edit box cuts text set into it to its maximum length first and then filters what is left.
    QString kept = text.left(boxMaxLength);
    int caret = 0;
    platform::CharFilter(platform::CharFilter::digits()).validate(kept, caret);
    return kept;
}

QString ImbSetupRules::serviceTypeCaption(const QString &serviceTypeId)
{
    return QStringLiteral("The USPS Service Type ID code that will be encoded into your barcode is: ") + serviceTypeId;
}

// -1 marks a group with nothing checked. The caption defaults match the texts the dialog builds
// its widgets with, and the service type caption starts with no id.
ImbSetupRules::ImbSetupRules()
{
    m_checked.fill(-1);
    m_captions.insert(QStringLiteral("SaveMode"), QStringLiteral("Where should barcodes and tracking #s be saved?"));
    m_captions.insert(QStringLiteral("SeparateFile"),
                      QStringLiteral("In a separate file of just barcodes and tracking #s."));
    m_captions.insert(QStringLiteral("serialLabel"), QStringLiteral("First serial number for this mailing:"));
    m_captions.insert(QStringLiteral("servicetypecode"), serviceTypeCaption(QString()));
}

// A group with nothing checked reads as code 0.
int ImbSetupRules::code(Group group) const
{
    return std::max(m_checked[group], 0);
}

// check queues the handler, and settle runs it along with whatever it sets off.
void ImbSetupRules::setCode(Group group, int code)
{
    check(group, code);
    settle();
}

// A code outside the group's buttons, or the one already checked, changes nothing and queues
// nothing. There is no settle here: rule routines call check while a settle loop is running, and
// that loop runs whatever is queued.
void ImbSetupRules::check(Group group, int code)
{
    if (code < 0 || code >= groupButtons(group).size() || m_checked[group] == code)
        return;
    m_checked[group] = code;
    switch (group) {
    case SaveMode:
        changed(Handler::SaveModeClick);
        break;
    case mailClass:
        changed(Handler::MailClassClick);
        break;
    case service:
        changed(Handler::serviceClick);
        break;
    case acsType:
    // ACS type and notification share one handler.
    case notification:
        changed(Handler::acsTypeClick);
        break;
    case serialType:
        changed(Handler::serialTypeClick);
        break;
    // The file name choice starts no rule.
    case FileName:
    case GroupCount:
        break;
    }
}

// With byUser false, as from loadSettings, the flag changes but no handler is queued, so settle
// only runs what was already waiting.
void ImbSetupRules::setIVTracking(bool checked, bool byUser)
{
    if (m_ivTracking == checked)
        return;
    m_ivTracking = checked;
    if (byUser)
        changed(Handler::ivTrackingClick);
    settle();
}

void ImbSetupRules::setOels(bool checked)
{
    if (m_oels == checked)
        return;
    m_oels = checked;
    changed(Handler::oelsChange);
    settle();
}

void ImbSetupRules::setSecureDestruction(bool checked)
{
    if (m_secureDestruction == checked)
        return;
    m_secureDestruction = checked;
    changed(Handler::SecureDestructionClick);
    settle();
}

// Queues its handler only when the flag was set, and always disables the box. It does not settle,
// because rule routines call it in the middle of a loop.
void ImbSetupRules::uncheckSecureDestruction()
{
    if (m_secureDestruction) {
        m_secureDestruction = false;
        changed(Handler::SecureDestructionClick);
    }
    enable(QStringLiteral("SecureDestruction"), false);
}

// A radio button name counts as checked when its index equals its group's code; an unknown name
// reads as unchecked.
bool ImbSetupRules::isChecked(const QString &component) const
{
    if (component == u"IVTracking")
        return m_ivTracking;
    if (component == u"oels")
        return m_oels;
    if (component == u"SecureDestruction")
        return m_secureDestruction;
    for (int g = 0; g < GroupCount; ++g) {
        const int index = int(groupButtons(Group(g)).indexOf(component));
        if (index >= 0)
            return m_checked[g] == index;
    }
    return false;
}

// A disabled component ignores the click, and a radio button also needs its group enabled. For
// example, with "notification" disabled, a click on "CSR1" does nothing.
void ImbSetupRules::userClick(const QString &component)
{
    if (!isEnabled(component))
        return;
    if (component == u"IVTracking") {
        setIVTracking(!m_ivTracking, true);
        return;
    }
    if (component == u"oels") {
        setOels(!m_oels);
        return;
    }
    if (component == u"SecureDestruction") {
        setSecureDestruction(!m_secureDestruction);
        return;
    }
    for (int g = 0; g < GroupCount; ++g) {
        const int index = int(groupButtons(Group(g)).indexOf(component));
        if (index >= 0) {
            const QString group = groupName(Group(g));
            if (isEnabled(group))
                setCode(Group(g), index);
            return;
        }
    }
}

// Only the service, notification and save mode groups react. A click on a disabled group, or on
// any other group, returns without settling.
void ImbSetupRules::groupBoxClick(Group group)
{
    if (!isEnabled(groupName(group)))
        return;
    switch (group) {
    case service:
        changed(Handler::serviceClick);
        break;
    case notification:
        changed(Handler::notificationClick);
        break;
    case SaveMode:
        changed(Handler::SaveModeClick);
        break;
    default:
        return;
    }
    settle();
}

// The names live in a set, so repeated calls with the same value change nothing.
void ImbSetupRules::enable(const QString &component, bool on)
{
    if (on)
        m_disabled.remove(component);
    else
        m_disabled.insert(component);
}

void ImbSetupRules::show(const QString &component, bool on)
{
    if (on)
        m_hidden.remove(component);
    else
        m_hidden.insert(component);
}

// A handler already waiting is not queued again, so it runs once, in the place where it was first
// queued.
void ImbSetupRules::changed(Handler handler)
{
    if (std::find(m_pending.begin(), m_pending.end(), handler) == m_pending.end())
        m_pending.push_back(handler);
}

// Handlers run first in, first out, and one run may queue more. For example, choosing Periodicals
// while ACS is none queues MailClassClick. Its class setup checks Manual, which queues
// acsTypeClick, and the next pass reruns class and service setup with Manual already checked. A
// settle called from inside a handler returns at once, and anything still queued after
// maxHandlerRuns passes is dropped.
void ImbSetupRules::settle()
{
    if (m_settling)
        return; // the outer settle runs whatever this change queued
    m_settling = true;
    for (int runs = 0; !m_pending.empty() && runs < maxHandlerRuns; ++runs) {
        const Handler handler = m_pending.front();
        m_pending.erase(m_pending.begin());
        run(handler);
    }
    m_pending.clear();
    m_settling = false;
}

// Maps each handler to the routines it reruns; service setup also runs serial setup each time.
void ImbSetupRules::run(Handler handler)
{
    switch (handler) {
    case Handler::MailClassClick:
    case Handler::acsTypeClick:
        runClasssetup();
        runServiceSetUp();
        break;
    case Handler::notificationClick:
    case Handler::serviceClick:
    case Handler::SecureDestructionClick:
        runServiceSetUp();
        break;
    case Handler::serialTypeClick:
        runSerialSetUp();
        runSaveModeSetUp();
        break;
    case Handler::SaveModeClick:
        runSaveModeSetUp();
        break;
    case Handler::oelsChange:
        runClasssetup();
        break;
    case Handler::ivTrackingClick:
        runServiceSetUp();
        runSaveModeSetUp();
        break;
    }
}

// Each of these four runs one routine and then settles whatever it queued.
void ImbSetupRules::classsetup()
{
    runClasssetup();
    settle();
}

void ImbSetupRules::serviceSetUp()
{
    runServiceSetUp();
    settle();
}

void ImbSetupRules::serialSetUp()
{
    runSerialSetUp();
    settle();
}

void ImbSetupRules::saveModeSetUp()
{
    runSaveModeSetUp();
    settle();
}

// General enables come first and the class cases then override them, so the order of these steps
// decides the result. For example, Periodicals first enables "NoACS" and then disables it again.
void ImbSetupRules::runClasssetup()
{
    const QString secureDestruction = QStringLiteral("SecureDestruction");
    enable(QStringLiteral("NoACS"), true);

    const int acs = getACStype();
    // Traditional, One-Code and Full-Service (codes 2 to 4) allow notifications.
    if (acs >= acsTraditional) {
        enable(QStringLiteral("ASR2"), true);
        enable(QStringLiteral("CSR2"), true);
        enable(QStringLiteral("TRSR2"), true);
        enable(QStringLiteral("notification"), true);
    } else {
        enable(QStringLiteral("notification"), false);
    }

    // The class cases below uncheck and disable secure destruction again for every class except
    // First.
    if (getIMBService() != serviceNonauto && acs >= acsTraditional && isChangeService(getnotification()))
        enable(secureDestruction, true);

    switch (getClass()) {
    case classFirst:
        // For First Class, secure destruction survives only with Basic or Full service, an ACS
        // type of Traditional or higher, and a change service notification.
        if (getIMBService() == serviceNonauto || getACStype() < acsTraditional || !isChangeService(getnotification()))
            uncheckSecureDestruction();
        break;
    case classMarketing:
    case classBoundPrinted:
        if (getnotification() == notifyTrsr2)
            check(notification, notifyRsr2);
        enable(QStringLiteral("TRSR2"), false);
        uncheckSecureDestruction();
        break;
    case classPeriodicals:
        if (getACStype() == acsNone)
            check(acsType, acsManual);
        enable(QStringLiteral("NoACS"), false);
        enable(QStringLiteral("notification"), false);
        uncheckSecureDestruction();
        break;
    default:
        break;
    }
}

void ImbSetupRules::runServiceSetUp()
{
    // Full service turns One-Code into Full-Service, and the other services turn it back. The
    // check queues acsTypeClick, which reruns class and service setup.
    if (getIMBService() == serviceFull) {
        if (getACStype() == acsOneCode)
            check(acsType, acsFullService);
        enable(QStringLiteral("OneCodeACS"), false);
        enable(QStringLiteral("FullServiceACS"), true);
    } else {
        if (getACStype() == acsFullService)
            check(acsType, acsOneCode);
        enable(QStringLiteral("FullServiceACS"), false);
        enable(QStringLiteral("OneCodeACS"), true);
    }

    if (getIMBService() == serviceNonauto)
        uncheckSecureDestruction();
    else if (getClass() == classFirst && getACStype() >= acsTraditional && isChangeService(getnotification()))
        enable(QStringLiteral("SecureDestruction"), true);

    // Called directly, so a service change also updates the serial label and box.
    runSerialSetUp();

    // Codes go in as decimal text and flags as switch text. When no service code is found, the id
    // is empty and the caption ends with no code.
    QString id;
    if (!engine::FindServiceCode(QString::number(getClass()), QString::number(getACStype()),
                                 QString::number(getnotification()), QString::number(getIMBService()),
                                 switchText(m_ivTracking), switchText(m_secureDestruction), id))
        id.clear();
    m_captions.insert(QStringLiteral("servicetypecode"), serviceTypeCaption(id));
}

void ImbSetupRules::runSerialSetUp()
{
    const QString label = QStringLiteral("serialLabel");
    const QString box = QStringLiteral("serialNo");
    const int source = getSerials();
    // When serials come from the list, the label and box are hidden and the label caption is left
    // as it was.
    if (source == serialsFromList) {
        show(label, false);
        show(box, false);
        return;
    }
    show(label, true);
    show(box, true);
    if (source == serialsPerPiece)
        m_captions.insert(label, QStringLiteral("First serial number for this mailing:"));
    else if (source == serialsPerMailing)
        m_captions.insert(label, QStringLiteral("Serial number for this mailing:"));
}

void ImbSetupRules::runSaveModeSetUp()
{
    const QString fileName = QStringLiteral("FileName");
    // Any save mode other than 0 means a separate file, and only then is the file name group
    // enabled and shown.
    const bool separate = getsaveMode() != saveIntoList;
    enable(fileName, separate);
    show(fileName, separate);

    QString group;
    QString separateFile;
    // Tracking decides the captions first; the serial source decides them only when tracking is
    // off.
    if (m_ivTracking) {
        group = QStringLiteral("Where should barcodes and tracking #s be saved?");
        separateFile = QStringLiteral("In a separate file of just barcodes and tracking #s.");
    } else if (getSerials() == serialsFromList) {
        group = QStringLiteral("Where should the barcodes be saved?");
        separateFile = QStringLiteral("In a separate file of just barcodes.");
    } else {
        group = QStringLiteral("Where should barcodes and serial #s be saved?");
        separateFile = QStringLiteral("In a separate file of just barcodes and serial #s.");
    }
    m_captions.insert(QStringLiteral("SaveMode"), group);
    m_captions.insert(QStringLiteral("SeparateFile"), separateFile);
}

// Each setter settles the rules as it goes, so rules set off by an earlier value can change a
// later one, and the order of these lines matters. A flag line counts as set only when it is
// exactly "t". The tracking flag is loaded with byUser false, so it starts no rule of its own.
void ImbSetupRules::loadSettings(const engine::SettingsStore &prefs)
{
    using namespace engine;
    setMailerID(prefs.line(prefMailerID));
    setClass(codeOf(prefs.line(prefClass)));
    setIMBService(codeOf(prefs.line(prefIMBService)));
    setsaveMode(codeOf(prefs.line(prefSaveMode)));
    setFileName(codeOf(prefs.line(prefFileName)));
    setOels(prefs.line(prefOels) == u"t");
    setSerialNo(prefs.line(prefSerialNo));
    setACStype(codeOf(prefs.line(prefACStype)));
    setIVTracking(prefs.line(prefIVTracking) == u"t", false);
    setSerials(codeOf(prefs.line(prefSerials)));
    setnotification(codeOf(prefs.line(prefNotification)));
    setSecureDestruction(prefs.line(prefSecureDestruction) == u"t");
}

void ImbSetupRules::showRoutines()
{
    // Each call settles before the next one starts.
    classsetup();
    serviceSetUp();
    saveModeSetUp();
}

ImbSetupRules::EntryCheck ImbSetupRules::checkEntries() const
{
    // The checks run in order, and the first failure is returned with its number, 1 to 5; an empty
    // result means the entries passed.
    const int source = getSerials();
    if (m_mailerID.isEmpty())
        return {1, QStringLiteral("Sorry, you must enter your USPS Mailer ID."), Field::MailerID};
    // "123456" passes as six digits and "912345678" as nine digits starting with 9; "812345678"
    // fails with 2.
    const bool sixDigits = m_mailerID.size() == 6 && isDigits(m_mailerID);
    const bool nineDigits = m_mailerID.size() == 9 && isDigits(m_mailerID) && m_mailerID.startsWith(u'9');
    if (!sixDigits && !nineDigits)
        return {2,
                QStringLiteral("Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting "
                               "with 9."),
                Field::MailerID};
    if (m_serialNo.isEmpty() && source == serialsPerPiece)
        return {3,
                QStringLiteral("You must fill in a starting number for the serial number assigned to each piece of "
                               "mail."),
                Field::serialNo};
    if (m_serialNo.isEmpty() && source == serialsPerMailing)
        return {4, QStringLiteral("You must fill in a serial number for this mailing."), Field::serialNo};
    // The serial is measured in characters, not by value. With a nine-digit Mailer ID, "1234567"
    // therefore fails with 5 unless the serials come from the list.
    if (m_mailerID.size() == 9 && m_serialNo.size() > 6 && source != serialsFromList)
        return {5,
                QStringLiteral("Sorry, if you have a 9-digit mailer ID, the starting serial number may not be larger "
                               "than 999,999. If you mail more than 1 million pieces of the same mail class in a 45 "
                               "day period, you must get a new 6-digit mailer ID from USPS."),
                Field::serialNo};
    return {};
}

// Group codes are stored as decimal text and flags as switch text, in the same twelve lines that
// loadSettings reads.
void ImbSetupRules::storeSettings(engine::SettingsStore &prefs) const
{
    using namespace engine;
    prefs.setLine(prefSaveMode, QString::number(getsaveMode()));
    prefs.setLine(prefFileName, QString::number(getFileName()));
    prefs.setLine(prefMailerID, m_mailerID);
    prefs.setLine(prefSerialNo, m_serialNo);
    prefs.setLine(prefClass, QString::number(getClass()));
    prefs.setLine(prefIMBService, QString::number(getIMBService()));
    prefs.setLine(prefACStype, QString::number(getACStype()));
    prefs.setLine(prefIVTracking, switchText(m_ivTracking));
    prefs.setLine(prefOels, switchText(m_oels));
    prefs.setLine(prefSerials, QString::number(getSerials()));
    prefs.setLine(prefNotification, QString::number(getnotification()));
    prefs.setLine(prefSecureDestruction, switchText(m_secureDestruction));
}

} // namespace listbarcoding
