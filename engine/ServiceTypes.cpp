// Service Type IDs of the USPS Intelligent Mail barcode for each mail class and address correction option.
#include "engine/ServiceTypes.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kClasses = 4;       // First-Class, Marketing Mail, Periodicals, Bound Printed Matter
constexpr int kAcsTypes = 5;      // none, manual, traditional, One-Code, Full-Service ACS
constexpr int kNotifications = 6; // ASR 1, ASR 2, CSR 1, CSR 2, RSR 2, TRSR 2
constexpr int kAnyNotification = -1;

// Columns: Basic, Basic with tracking, Full-Service, Full-Service with tracking. "off/on" cells change with
// Secure Destruction; "" means no ID exists.
struct ServiceRow
{
    int mailClass;
    int acsType;
    int notification;
    const char *ids[4];
};

constexpr ServiceRow kServiceRows[] = {
    // First-Class Mail
    {0, 0, kAnyNotification, {"300", "310", "260", "270"}},
    {0, 1, kAnyNotification, {"700", "040", "036", "041"}},
    {0, 2, 0, {"501", "500", "505", "503"}},
    {0, 2, 1, {"507", "506", "509", "508"}},
    {0, 2, 2, {"517/528", "515/527", "521/523", "519/525"}},
    {0, 2, 3, {"510/531", "530/526", "512/533", "511/532"}},
    {0, 2, 4, {"535", "534", "537", "536"}},
    {0, 2, 5, {"543", "538", "545", "544"}},
    {0, 3, 0, {"230", "220", "230", "220"}},
    {0, 3, 1, {"080", "140", "080", "140"}},
    {0, 3, 2, {"504/520", "502/518", "504/520", "502/518"}},
    {0, 3, 3, {"082/315", "240/321", "082/315", "240/321"}},
    {0, 3, 4, {"341", "340", "341", "340"}},
    {0, 3, 5, {"345", "344", "345", "344"}},
    {0, 4, 0, {"320", "314", "320", "314"}},
    {0, 4, 1, {"081", "141", "081", "141"}},
    {0, 4, 2, {"516/524", "514/522", "516/524", "514/522"}},
    {0, 4, 3, {"083/335", "241/331", "083/335", "241/331"}},
    {0, 4, 4, {"343", "342", "343", "342"}},
    {0, 4, 5, {"232", "222", "232", "222"}},
    // Marketing Mail
    {1, 0, kAnyNotification, {"301", "311", "261", "271"}},
    {1, 1, kAnyNotification, {"702", "042", "037", "043"}},
    {1, 2, 0, {"540", "539", "542", "541"}},
    {1, 2, 1, {"547", "546", "551", "549"}},
    {1, 2, 2, {"560", "559", "562", "561"}},
    {1, 2, 3, {"565", "564", "568", "566"}},
    {1, 2, 4, {"570", "569", "572", "571"}},
    {1, 2, 5, {"", "", "", ""}},
    {1, 3, 0, {"090", "142", "090", "142"}},
    {1, 3, 1, {"334", "585", "334", "585"}},
    {1, 3, 2, {"092", "242", "092", "242"}},
    {1, 3, 3, {"513", "586", "513", "586"}},
    {1, 3, 4, {"272", "262", "272", "262"}},
    {1, 3, 5, {"", "", "", ""}},
    {1, 4, 0, {"091", "143", "091", "143"}},
    {1, 4, 1, {"550", "548", "550", "548"}},
    {1, 4, 2, {"093", "243", "093", "243"}},
    {1, 4, 3, {"567", "231", "567", "231"}},
    {1, 4, 4, {"529", "587", "529", "587"}},
    {1, 4, 5, {"", "", "", ""}},
    // Periodicals: the notification option never matters
    {2, 0, kAnyNotification, {"", "", "", ""}},
    {2, 1, kAnyNotification, {"704", "044", "264", "274"}},
    {2, 2, kAnyNotification, {"600", "599", "602", "601"}},
    {2, 3, kAnyNotification, {"784", "244", "784", "244"}},
    {2, 4, kAnyNotification, {"038", "045", "038", "045"}},
    // Bound Printed Matter
    {3, 0, kAnyNotification, {"401", "451", "265", "351"}},
    {3, 1, kAnyNotification, {"706", "452", "466", "352"}},
    {3, 2, 0, {"603", "458", "604", "358"}},
    {3, 2, 1, {"606", "459", "608", "359"}},
    {3, 2, 2, {"613", "460", "614", "360"}},
    {3, 2, 3, {"616", "461", "618", "361"}},
    {3, 2, 4, {"620", "462", "622", "362"}},
    {3, 2, 5, {"", "", "", ""}},
    {3, 3, 0, {"424", "453", "424", "453"}},
    {3, 3, 1, {"605", "454", "605", "454"}},
    {3, 3, 2, {"431", "455", "431", "455"}},
    {3, 3, 3, {"615", "456", "615", "456"}},
    {3, 3, 4, {"619", "457", "619", "457"}},
    {3, 3, 5, {"", "", "", ""}},
    {3, 4, 0, {"423", "353", "423", "353"}},
    {3, 4, 1, {"607", "354", "607", "354"}},
    {3, 4, 2, {"430", "355", "430", "355"}},
    {3, 4, 3, {"617", "356", "617", "356"}},
    {3, 4, 4, {"621", "357", "621", "357"}},
    {3, 4, 5, {"", "", "", ""}},
};

// Every (class, address correction, notification, column, Secure Destruction) cell as a ready QString, so that a
// lookup per barcode costs no parsing or allocation.
class ServiceIndex
{
public:
    ServiceIndex()
    {
        for (const ServiceRow &row : kServiceRows) {
            for (int n = 0; n < kNotifications; ++n) {
                if (row.notification != kAnyNotification && row.notification != n)
                    continue;
                for (int col = 0; col < 4; ++col) {
                    const QString cell = QString::fromLatin1(row.ids[col]);
                    const qsizetype slash = cell.indexOf(u'/');
                    m_ids[row.mailClass][row.acsType][n][col][0] = slash < 0 ? cell : cell.left(slash);
                    m_ids[row.mailClass][row.acsType][n][col][1] = slash < 0 ? cell : cell.mid(slash + 1);
                }
            }
        }
    }
    const QString &id(int cls, int acs, int notification, int column, bool secureDestruction) const
    {
        return m_ids[cls][acs][notification][column][secureDestruction ? 1 : 0];
    }

private:
    QString m_ids[kClasses][kAcsTypes][kNotifications][4][2];
};

const ServiceIndex &serviceIndex()
{
    static const ServiceIndex index;
    return index;
}

// A whole decimal number with an optional sign. Values too large for the tables saturate, which keeps them out
// of range without overflowing.
bool readWholeNumber(const QString &text, long long &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        if (v < 1000000)
            v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return true;
}

bool switchOn(const QString &value)
{
    return value != QLatin1String("f");
}

struct PrefixRule
{
    QLatin1String prefix;
    const char *identifier;
};

// Tested in this order; a later match replaces an earlier one (no text can begin with two of them).
constexpr PrefixRule kPrefixRules[] = {
    {QLatin1String("FIRM"), "10"},        {QLatin1String("CAR-RT"), "10"},      {QLatin1String("CR LOT"), "10"},
    {QLatin1String("ECRLOT"), "10"},      {QLatin1String("ECRWSH"), "10"},      {QLatin1String("ECRWSS"), "10"},
    {QLatin1String("5-DIGIT"), "20"},     {QLatin1String("SCH 5-DIGIT"), "20"}, {QLatin1String("3-DIGIT"), "30"},
    {QLatin1String("SCH 3-DIGIT"), "30"}, {QLatin1String("ALL FOR ADC"), "40"}, {QLatin1String("ORIGIN"), "50"},
    {QLatin1String("MIXED ADC"), "50"},
};

} // namespace

bool FindServiceCode(const QString &mailClass, const QString &acsType, const QString &notification,
                     const QString &serviceLevel, const QString &ivTracking, const QString &secureDestruction,
                     QString &serviceTypeId)
{
    serviceTypeId.clear();
    long long cls = 0;
    long long acs = 0;
    if (!readWholeNumber(mailClass, cls) || !readWholeNumber(acsType, acs))
        return false;

    // The notification option matters only with traditional, One-Code or Full-Service ACS outside Periodicals;
    // the service level does not matter with One-Code or Full-Service ACS. Codes that do not matter are not read.
    const bool notificationMatters = acs != 0 && acs != 1 && cls != 2;
    const bool levelMatters = acs != 3 && acs != 4;
    long long note = 0;
    long long level = 0;
    if (notificationMatters && !readWholeNumber(notification, note))
        return false;
    if (levelMatters && !readWholeNumber(serviceLevel, level))
        return false;

    if (cls < 0 || cls >= kClasses || acs < 0 || acs >= kAcsTypes || note < 0 || note >= kNotifications || level < 0 ||
        level > 2)
        return true;

    const bool fullService = level == 1;
    const int column = (fullService ? 2 : 0) + (switchOn(ivTracking) ? 1 : 0);
    serviceTypeId = serviceIndex().id(int(cls), int(acs), int(note), column, switchOn(secureDestruction));
    return true;
}

namespace {

// The identifier an endorsement line asks for, without copying the line: it is looked at once per barcode.
const char *identifierOf(QStringView oel)
{
    qsizetype start = 0;
    while (start < oel.size() && (oel.at(start) == u'*' || oel.at(start) == u' '))
        ++start;
    const QStringView text = oel.mid(start);
    // Only "a" to "z" change case; every other character is compared as it is.
    const auto startsWith = [text](QLatin1String prefix) {
        if (text.size() < prefix.size())
            return false;
        for (qsizetype i = 0; i < prefix.size(); ++i) {
            char16_t c = text.at(i).unicode();
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
            if (c != char16_t(static_cast<unsigned char>(prefix.at(i).toLatin1())))
                return false;
        }
        return true;
    };
    const char *identifier = "00";
    // Most lines start with none of the prefixes' first letters.
    if (text.isEmpty() || !QLatin1String("FCE5S3AOMfcesaom").contains(text.front()))
        return identifier;
    for (const PrefixRule &rule : kPrefixRules) {
        if (startsWith(rule.prefix))
            identifier = rule.identifier;
    }
    return identifier;
}

// What a mailing's tracking code takes from the settings: the Service Type ID followed by the Mailer ID.
// Worked out again only when one of the settings lines it comes from has changed, since the run asks for it
// once per record with the same settings.
class MailingTrackingSettings
{
public:
    // False when FindServiceCode reports a conversion error for the current settings.
    bool current(const QString *&idAndMailerId)
    {
        const QStringList *lines = prefs ? &prefs->lines() : nullptr;
        bool same = m_made;
        for (int k = 0; k < kLineCount; ++k) {
            const QString &now = lineOf(lines, kLines[k]);
            // A line whose characters are still the very ones of the copy kept here is unchanged: a text
            // shared with that copy is copied before it is changed, and literal texts never change. An equal
            // text from elsewhere is kept so that the next check is quick.
            if (m_lines[k].constData() == now.constData() && m_lines[k].size() == now.size())
                continue;
            if (m_lines[k] != now)
                same = false;
            m_lines[k] = now;
        }
        if (!same) {
            QString serviceTypeId;
            m_ok = FindServiceCode(m_lines[0], m_lines[1], m_lines[2], m_lines[3], m_lines[4], m_lines[5],
                                   serviceTypeId);
            m_idAndMailerId = m_ok ? serviceTypeId + m_lines[6] : QString();
            m_made = true;
        }
        idAndMailerId = &m_idAndMailerId;
        return m_ok;
    }

private:
    static constexpr int kLineCount = 7;
    static constexpr int kLines[kLineCount] = {prefClass,      prefACStype,           prefNotification, prefIMBService,
                                               prefIVTracking, prefSecureDestruction, prefMailerID};

    static const QString &lineOf(const QStringList *lines, int i)
    {
        static const QString none;
        return lines && i < lines->size() ? lines->at(i) : none;
    }

    QString m_lines[kLineCount];
    QString m_idAndMailerId;
    bool m_ok = false;
    bool m_made = false;
};

MailingTrackingSettings &mailingTrackingSettings()
{
    static MailingTrackingSettings settings;
    return settings;
}

} // namespace

QString barcodeIdentifier(const QString &oel)
{
    return QString::fromLatin1(identifierOf(oel));
}

bool CreateTracking(const QString &oel, const QString &serial, QString &trackingCode)
{
    const QString *idAndMailerId = nullptr;
    if (!mailingTrackingSettings().current(idAndMailerId)) {
        trackingCode.clear();
        return false;
    }
    // Written into the caller's text, which keeps its buffer from one record to the next.
    const char *identifier = identifierOf(oel);
    trackingCode.resize(2 + idAndMailerId->size() + serial.size());
    QChar *out = trackingCode.data();
    out[0] = QLatin1Char(identifier[0]);
    out[1] = QLatin1Char(identifier[1]);
    std::copy(idAndMailerId->cbegin(), idAndMailerId->cend(), out + 2);
    std::copy(serial.cbegin(), serial.cend(), out + 2 + idAndMailerId->size());
    return true;
}

QString replyServiceTypeId(int replyType, bool ballot, bool midBased, bool ivTracking)
{
    // Columns: ballot, Mailer-ID-based with tracking, Mailer-ID-based, tracking only, none of the three.
    static const char *const kReplyIds[3][5] = {
        {"778", "032", "072", "052", "708"}, // Business Reply, Qualified Business Reply
        {"779", "031", "071", "051", "701"}, // Permit Reply
        {"777", "030", "070", "050", "703"}, // Courtesy Reply, Metered Reply
    };
    static const int kRowOfType[5] = {0, 0, 1, 2, 2};
    if (replyType < 0 || replyType > 4)
        return QString();
    const int column = ballot ? 0 : midBased ? (ivTracking ? 1 : 2) : (ivTracking ? 3 : 4);
    return QString::fromLatin1(kReplyIds[kRowOfType[replyType]][column]);
}

} // namespace engine
