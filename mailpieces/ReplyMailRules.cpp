#include "mailpieces/ReplyMailRules.h"

#include "engine/ImbEncoder.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "engine/SettingsValues.h"
#include "mailpieces/PrintoutFit.h"
#include "mailpieces/ReplyBarDrawing.h"
#include "platform/CharFilter.h"

#include <algorithm>

namespace mailpieces {
namespace {

using engine::codeOf;
using engine::switchText;

const char *const replyButtons[] = {"BusinessReplyBtn", "QualifiedReplyBtn", "PermitReplyBtn", "CourtesyReplyBtn",
                                    "MeteredReplyBtn"};
const char *const boxNames[] = {"Zip", "zip4", "dp", "mailerID", "serial"};

constexpr int boxLengths[] = {5, 4, 2, 9, 9};
// A 9-digit Mailer ID leaves six digits of the tracking code for the serial.
constexpr int shortSerialLength = 6;
constexpr int longMailerIdLength = 9;

bool isDigits(const QString &text, qsizetype length)
{
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isNineDigitMailerId(const QString &text)
{
    return isDigits(text, 9) && text.startsWith(u'9');
}

// What a digit-only box keeps of a text set into it: the digits, as many as fit.
QString boxText(const QString &text, int maxLength)
{
    QString kept = text;
    int caret = 0;
    platform::CharFilter(platform::CharFilter::digits()).validate(kept, caret);
    return kept.left(maxLength);
}

} // namespace

QStringList ReplyMailRules::replyTypeButtons()
{
    QStringList out;
    for (const char *name : replyButtons)
        out << QLatin1String(name);
    return out;
}

QString ReplyMailRules::boxName(Box box)
{
    return QLatin1String(boxNames[box]);
}

QString ReplyMailRules::midLabelText(bool midBased)
{
    return midBased ? QStringLiteral("Enter your USPS Mailer ID (required):")
                    : QStringLiteral("Enter your USPS Mailer ID (optional):");
}

QString ReplyMailRules::serviceTypeCaption(const QString &serviceId)
{
    return QStringLiteral("USPS Service Type ID code within barcode: ") + serviceId;
}

QString ReplyMailRules::serialTooLongWarning()
{
    return QStringLiteral("For a Mailer ID with 9 digits, the serial number cannot have more than 6 digits");
}

QString ReplyMailRules::pageProblem(const platform::PrintPage &page)
{
    using printoutFit::inches;
    // The barcode is placed from the printable area's corner, not the paper's; a twentieth of a point is no real
    // difference in page sizes that come from inches and millimetres.
    const QSizeF reach = replyBarcodeReach();
    if (page.printable.width() + 0.05 >= reach.width() && page.printable.height() + 0.05 >= reach.height())
        return QString();
    return QStringLiteral("The barcode does not fit on the page in use, which is ") + inches(page.paper.width()) +
           QStringLiteral(" by ") + inches(page.paper.height()) + QStringLiteral(" inches: it needs ") +
           inches(reach.width()) + QStringLiteral(" by ") + inches(reach.height()) +
           QStringLiteral(" inches of the area the printer prints on, and this page has ") +
           inches(page.printable.width()) + QStringLiteral(" by ") + inches(page.printable.height()) +
           QStringLiteral(". Please choose a larger page in Page Setup or in the print dialog.");
}

ReplyMailRules::ReplyMailRules()
    : m_serviceTypeCaption(QStringLiteral("USPS Service Type ID code within barcode:")),
      m_saveSettings([] { return engine::prefs && engine::prefs->save(); })
{
    ModifyControls();
}

void ReplyMailRules::setReplyType(int code)
{
    if (code < 0 || code >= ReplyTypeCount || code == m_replyType)
        return;
    m_replyType = code;
    clearFields();
}

void ReplyMailRules::setBallot(bool checked, bool byUser)
{
    if (checked == m_ballot)
        return;
    m_ballot = checked;
    if (!byUser)
        return;
    if (checked)
        applyBallotRule();
    else
        m_midBasedEnabled = true;
    CreateCode();
}

void ReplyMailRules::setIvTracking(bool checked, bool byUser)
{
    if (checked == m_ivTracking)
        return;
    m_ivTracking = checked;
    if (!byUser)
        return;
    if (!checked) {
        // A ballot always travels with tracking.
        m_ballot = false;
        m_midBasedEnabled = true;
    }
    CreateCode();
}

void ReplyMailRules::setMIDbased(bool checked, bool byUser)
{
    if (checked == m_midBased || (byUser && !m_midBasedEnabled))
        return;
    m_midBased = checked;
    if (byUser)
        CreateCode();
}

void ReplyMailRules::applyBallotRule()
{
    // An election ballot uses Informed Visibility tracking and never the Mailer-ID-based option.
    m_ivTracking = true;
    m_midBased = false;
    m_midBasedEnabled = false;
}

QString ReplyMailRules::text(Box box) const
{
    return m_boxes[box];
}

int ReplyMailRules::maxLength(Box box) const
{
    if (box == serial && m_boxes[mailerID].size() == longMailerIdLength)
        return shortSerialLength;
    return boxLengths[box];
}

void ReplyMailRules::setText(Box box, const QString &text)
{
    if (!isEnabled(box))
        return;
    m_boxes[box] = boxText(text, maxLength(box));
}

void ReplyMailRules::keyUp(Box box)
{
    switch (box) {
    case mailerID:
        applySerialLimit(true);
        writeLine(engine::prefMailerID, m_boxes[mailerID]);
        break;
    case serial:
        writeLine(engine::prefReplySerial, m_boxes[serial]);
        break;
    case Zip:
    case zip4:
    case dp:
        break;
    }
    CreateCode();
}

void ReplyMailRules::applySerialLimit(bool warn)
{
    QString &serialText = m_boxes[serial];
    if (m_boxes[mailerID].size() != longMailerIdLength || serialText.size() <= shortSerialLength)
        return;
    if (warn && m_warning)
        m_warning(serialTooLongWarning());
    // The last six digits stay: they are the low part of the number the user meant.
    serialText = serialText.right(shortSerialLength);
}

void ReplyMailRules::writeLine(int line, const QString &value) const
{
    if (engine::prefs)
        engine::prefs->setLine(line, value);
}

void ReplyMailRules::clearFields()
{
    m_printEnabled = false;
    m_boxes[Zip].clear();
    m_boxes[zip4].clear();
    m_boxes[dp].clear();
    m_barcode.clear();
    ModifyControls();
    m_serviceTypeCaption = serviceTypeCaption(QString());
    m_barcodeEnabled = false;
}

void ReplyMailRules::ModifyControls()
{
    m_dpEnabled = getReplyType() >= PermitReply;
}

bool ReplyMailRules::inputsPass() const
{
    if (!isDigits(m_boxes[Zip], 5) || !isDigits(m_boxes[zip4], 4))
        return false;
    if (getReplyType() >= PermitReply && !isDigits(m_boxes[dp], 2))
        return false;
    const QString &mid = m_boxes[mailerID];
    if (m_midBased && mid.isEmpty())
        return false;
    if (!mid.isEmpty() && !isDigits(mid, 6) && !isNineDigitMailerId(mid))
        return false;
    if (isNineDigitMailerId(mid) && m_boxes[serial].size() > shortSerialLength)
        return false;
    return true;
}

void ReplyMailRules::noBarcode()
{
    m_barcode.clear();
    m_barcodeEnabled = false;
    m_printEnabled = false;
}

void ReplyMailRules::CreateCode()
{
    m_barcodeEnabled = false;
    // The encoder reads the Mailer ID from the settings list; without one the barcode would not carry the box's.
    if (!inputsPass() || !engine::prefs) {
        noBarcode();
        return;
    }
    const QString &mid = m_boxes[mailerID];
    const QString paddedSerial =
        m_boxes[serial].rightJustified(mid.size() == longMailerIdLength ? shortSerialLength : 9, u'0');
    writeLine(engine::prefMailerID, mid);

    const int type = getReplyType();
    engine::ReplyOptions options;
    options.replyType = type;
    options.ballot = m_ballot;
    options.midBased = m_midBased;
    options.ivTracking = m_ivTracking;
    // Types 0 and 1 route by ZIP+4 alone; their delivery-point box is disabled and empty.
    const QString dpText = type >= PermitReply ? m_boxes[dp] : QString();
    QString letters;
    QString serviceId;
    if (!engine::createIMBarcode(m_boxes[Zip] + m_boxes[zip4], dpText, QString(), paddedSerial, QStringLiteral("y"),
                                 letters, options, &serviceId)) {
        noBarcode();
        return;
    }
    m_serviceTypeCaption = serviceTypeCaption(serviceId);
    m_barcode = letters;
    m_barcodeEnabled = true;
    m_printEnabled = true;
}

void ReplyMailRules::loadSettings(const engine::SettingsStore &prefs)
{
    using namespace engine;
    clearFields();
    setReplyType(codeOf(prefs.line(prefReplyType)));
    m_boxes[mailerID] = boxText(prefs.line(prefMailerID), boxLengths[mailerID]);
    m_boxes[serial] = boxText(prefs.line(prefReplySerial), boxLengths[serial]);
    m_ivTracking = prefs.line(prefIVTracking) == u"t";
    m_midBased = prefs.line(prefMIDbased) == u"t";
    m_ballot = prefs.line(prefBallot) == u"t";
    // A previous showing may have left the option disabled by a ballot that the settings no longer hold.
    m_midBasedEnabled = true;
    // A serial stored with a 6-digit Mailer ID may meet a 9-digit one set in the barcode setup since: the same
    // warning and cut as typing the Mailer ID, rather than a barcode that silently never comes.
    applySerialLimit(true);
    ModifyControls();
    if (m_ballot)
        applyBallotRule();
}

void ReplyMailRules::storeSettings(engine::SettingsStore &prefs) const
{
    using namespace engine;
    prefs.setLine(prefMailerID, m_boxes[mailerID]);
    prefs.setLine(prefReplySerial, m_boxes[serial]);
    prefs.setLine(prefReplyType, QString::number(getReplyType()));
    prefs.setLine(prefIVTracking, switchText(m_ivTracking));
    prefs.setLine(prefMIDbased, switchText(m_midBased));
    prefs.setLine(prefBallot, switchText(m_ballot));
}

bool ReplyMailRules::formClose()
{
    if (!engine::prefs)
        return false;
    storeSettings(*engine::prefs);
    return m_saveSettings && m_saveSettings();
}

} // namespace mailpieces
