#pragma once

#include <QString>

// The maker's addresses and the message service's fixed values, kept in one place.
namespace platform {

// The product's web site, named in the offline notice (no trailing "/").
QString productWebAddress(); // "https://www.velloran.com/tarnwick"

// Where users write for help.
QString supportEmailAddress(); // "support@velloran.com"

// The maker's web site host, reached over HTTPS for the online help pages.
QString makerWebHost(); // "www.velloran.com"

// The message service: its host (with an optional ":port"), reached over plain HTTP, and the
// 12-character access word that it expects in "pw=". The environment variable TARNWICK_MESSAGE_HOST,
// or setMessageServiceHost, replaces the host (tests point it at a local server).
QString messageServiceHost();
void setMessageServiceHost(const QString &host); // "" goes back to the environment or the built-in host
QString messageServiceAccessWord();

} // namespace platform
