#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// Checks of CMS signatures as the operator makes them, for the fake services. The
// throw-away certificates chain to nothing: a signature is checked against the
// certificate it carries.
namespace testsupport::cms {

// Loads OpenSSL's GOST engine for the checks (once); false when it is not installed.
// Every check below calls it first.
bool loadGostEngine();

// The signed content of an attached signature (Base64 of DER) that verifies;
// nullopt for anything else.
std::optional<QByteArray> attachedContent(const QByteArray& base64);

// True when `base64` is a detached signature that verifies over exactly `content`.
bool verifyDetached(const QByteArray& base64, const QByteArray& content);

// The same check through the command line tool (`openssl cms -verify -engine gost`),
// with its files written into `folder`.
bool opensslVerifiesDetached(const QByteArray& base64, const QByteArray& content, const QString& folder);

} // namespace testsupport::cms
