// The messages shared by the barcoding run and the lists it writes: exact texts, and only a file's name shown.
#include "listbarcoding/RunMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Each expected text is written out in full, so any change of wording fails here; the paths show
// that only the last part of a path reaches the message, with its spaces and capitals kept.
TEST(RunMessagesTest, ExactTextsNamingOnlyTheFile)
{
    const struct
    {
        QString actual;
        const char *expected;
    } cases[] = {
        {listbarcoding::outputCreateWarning(), "Tarnwick could not create this output file."},
        {listbarcoding::saveFailure(QStringLiteral("/home/me/Documents/Mail List.dbf")),
         "Sorry, Tarnwick could not save the barcodes in the file Mail List.dbf. It may be open in another"
         " application, locked or marked read-only. You may correct the problem and re-run the file."},
        {listbarcoding::saveFailure(QStringLiteral("Barcode.txt")),
         "Sorry, Tarnwick could not save the barcodes in the file Barcode.txt. It may be open in another"
         " application, locked or marked read-only. You may correct the problem and re-run the file."},
        {listbarcoding::listReadFailure(QStringLiteral("/lists/mail.dbf")),
         "Tarnwick could not read mail.dbf. The file may be in use by another application."},
    };
    // Every message was built when the array was filled, so the loop only compares, converting
    // each expected text from UTF-8.
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}
