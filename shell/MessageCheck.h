#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The start-up message check: one request to the maker's message service and how its answer is shown.
namespace shell {

// What the main window's sub-heading shows after the check.
struct MessageAnswer
{
    QString text;       // the sub-heading text
    bool red = false;   // the answer carried "RED": shown in red
    bool flash = false; // flagged ("RED" or "BLINK"): the label flashes
    bool warn = false;  // flagged and started with a second command-line argument: repeated in a warning box
};

class MessageCheck
{
public:
    // The query: the fields in their fixed order, then every blank replaced by "_".
    static QString buildQuery(const QString &accessWord, const QString &version, const QString &osText,
                              const QString &mailClass);
    // "http://" + host + "/cgi-bin/version.pl?" + the query with characters unsafe in a URL percent-encoded.
    static QString requestUrl(const QString &host, const QString &query);
    static QList<QByteArray> requestHeaders();

    // The text shown when the service cannot be reached or its answer does not name the product.
    static QString offlineNotice();

    // Sends the request for the given mail class (settings line 11) with this copy's version and
    // system; any failure (no connection, an error status, a broken transfer) gives "".
    static QString fetchAnswer(const QString &mailClass);

    // Turns the answer into the sub-heading: the offline notice unless it contains "Tarnwick", the
    // "RED" and "BLINK" prefixes with one separator character dropped.
    static MessageAnswer interpret(const QString &answer, const QString &secondArgument);
};

} // namespace shell
