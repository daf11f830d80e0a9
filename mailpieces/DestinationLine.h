#pragma once

#include <QString>

namespace mailpieces {

// The top line of a tag or placard, "NAME ZIP", split as the printouts print it.
struct DestinationLine
{
    QString name;     // everything before the last blank, after the blanks at both ends were removed
    QString zip;      // the last word cut to 5 characters, every character other than 0-9 turned into "0"
    bool hasBlank;    // false when the trimmed text is a single word: then name is that word and zip is empty
    QString lastWord; // the word the ZIP code is taken from, as typed; empty without a blank

    static DestinationLine split(const QString &text);
    // Whether the line names both a destination and a ZIP code, as the dialogs' checks demand.
    bool isComplete() const { return hasBlank && !name.isEmpty() && !zip.isEmpty(); }
    // What is wrong with the ZIP code for routing, as the dialogs' messages say it ("is not a number"); empty when
    // nothing is. The characters it is made of (the last word's first 5) must be digits: a mistyped letter would
    // print as "0" and route the mail by a wrong but scannable ZIP code; what follows the first 5 (the ZIP+4 of
    // "62704-1234") is never printed and may be anything. It must have 3 digits (a 3-digit area) or 5 and more (cut
    // to 5): one, two or four would be padded with "0" into another area's ZIP code, such as 2134 into 21340 for a
    // ZIP code that lost its leading zero.
    QString zipProblem() const;
};

} // namespace mailpieces
