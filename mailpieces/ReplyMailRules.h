#pragma once

#include "platform/Printer.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace engine {
class SettingsStore;
}

namespace mailpieces {

// The reply-mail barcode dialog's state and rules, without any window: the reply type, the three options and
// the rules between them, the five digit boxes, the Mailer ID label, the 65 bar letters with the Service Type ID
// they carry, and the settings lines the dialog loads and stores. The form shows this state, hands the user's
// edits and clicks to it and shows the warnings it reports.
//
// The encoder takes the Mailer ID from settings line 9 of the application's settings list (engine::prefs), so
// the rules keep that line equal to the Mailer ID box in memory before every barcode they make.
class ReplyMailRules
{
public:
    // Reply types in code order, as settings line 17 stores them.
    enum ReplyType { BusinessReply, QualifiedReply, PermitReply, CourtesyReply, MeteredReply, ReplyTypeCount };
    // The reply-type radio buttons' object names, in code order.
    static QStringList replyTypeButtons();

    // The digit-only edit boxes; boxName gives each one's object name.
    enum Box { Zip, zip4, dp, mailerID, serial };
    static QString boxName(Box box);

    // Texts the rules change.
    static QString midLabelText(bool midBased);                  // the MidLabel caption
    static QString serviceTypeCaption(const QString &serviceId); // the servicetypecode caption after a barcode
    static QString serialTooLongWarning();
    // The check once the print dialog has been confirmed: "" when the printed barcode fits in the area the printer
    // prints on that page, otherwise the message.
    static QString pageProblem(const platform::PrintPage &page);

    using Warning = std::function<void(const QString &text)>;
    // Saves the whole settings list; true when saved. The form routes this through the application's shared
    // save path; the default saves engine::prefs to "prefs.dat".
    using SaveSettings = std::function<bool()>;

    ReplyMailRules();

    void setWarning(Warning warning) { m_warning = std::move(warning); }
    void setSaveSettings(SaveSettings save) { m_saveSettings = std::move(save); }

    // Reply type: the checked button's code, 0 when none is checked (getReplyType); -1 when none is checked
    // (checkedReplyType). setReplyType checks the button of a code from 0 to 4 and ignores any other; a change
    // of type clears the fields, as a click on another button does.
    int getReplyType() const { return m_replyType < 0 ? 0 : m_replyType; }
    int checkedReplyType() const { return m_replyType; }
    void setReplyType(int code);

    // The options. byUser marks a change the user made (the box had the focus); only those run the box's rule
    // and rebuild the barcode, and a disabled box ignores them. A change made by the program is just stored.
    bool ballot() const { return m_ballot; }
    bool ivTracking() const { return m_ivTracking; }
    bool midBased() const { return m_midBased; }
    bool midBasedEnabled() const { return m_midBasedEnabled; }
    void setBallot(bool checked, bool byUser);
    void setIvTracking(bool checked, bool byUser);
    void setMIDbased(bool checked, bool byUser);

    // The boxes. setText takes the box's whole new text as typed or pasted: only the digits 0-9 are kept, then
    // the text is cut to the box's length; a disabled box ignores it. No handler runs until keyUp.
    QString text(Box box) const;
    int maxLength(Box box) const;
    bool isEnabled(Box box) const { return box != dp || m_dpEnabled; }
    void setText(Box box, const QString &text);
    // The key-up handler of the box: rebuilds the barcode; the Mailer ID and serial boxes also write their
    // text into settings lines 9 and 18 in memory, and the Mailer ID box applies the 6-digit serial limit.
    void keyUp(Box box);
    // setText followed by keyUp, as a keystroke or a paste ends.
    void type(Box box, const QString &text)
    {
        setText(box, text);
        keyUp(box);
    }

    QString midLabel() const { return midLabelText(m_midBased); }
    QString servicetypecode() const { return m_serviceTypeCaption; }
    // The 65 bar letters; empty while the inputs do not make a barcode.
    QString barcode() const { return m_barcode; }
    bool barcodeEnabled() const { return m_barcodeEnabled; }
    bool printEnabled() const { return m_printEnabled; }

    // Clear (also Escape) and every change of reply type: empties the ZIP, ZIP+4 and delivery-point boxes and
    // the letters. The Mailer ID, serial and options stay.
    void clearFields();
    // Enables the delivery-point box for the reply types that ask for it (2, 3 and 4).
    void ModifyControls();
    // Checks the inputs and, when they pass, makes the barcode in reply mode.
    void CreateCode();

    // Showing with tag 1: clears the fields and loads lines 9, 14, 16, 17, 18 and 24 into the controls.
    void loadSettings(const engine::SettingsStore &prefs);
    // Writes the six lines of the dialog into the settings list (in memory).
    void storeSettings(engine::SettingsStore &prefs) const;
    // Closing, however the dialog closes: stores the six lines into engine::prefs and saves the whole list.
    // False when there is no settings list or the save failed.
    bool formClose();

private:
    void applyBallotRule();
    void applySerialLimit(bool warn);
    void writeLine(int line, const QString &value) const;
    bool inputsPass() const;
    void noBarcode();

    int m_replyType = -1;
    bool m_ballot = false;
    bool m_ivTracking = false;
    bool m_midBased = false;
    bool m_midBasedEnabled = true;
    bool m_dpEnabled = false;
    QString m_boxes[5];
    QString m_serviceTypeCaption;
    QString m_barcode;
    bool m_barcodeEnabled = false;
    bool m_printEnabled = false;
    Warning m_warning;
    SaveSettings m_saveSettings;
};

} // namespace mailpieces
