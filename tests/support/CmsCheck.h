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

// The INN of the certificate an attached or detached signature carries, by the rule of
// the program's certificate list: the organisation's INN (1.2.643.100.4), else the
// person's (1.2.643.3.131.1.1) without the "00" of a 12-digit organisation INN; empty
// when there is none.
QString signerInn(const QByteArray& base64);

// True when `base64` is a detached signature that verifies over exactly `content`.
bool verifyDetached(const QByteArray& base64, const QByteArray& content);

// The same check through the command line tool (`openssl cms -verify -engine gost`),
// with its files written into `folder`.
bool opensslVerifiesDetached(const QByteArray& base64, const QByteArray& content, const QString& folder);

} // namespace testsupport::cms
