#pragma once
#include <QByteArray>
#include <QString>

// The check for a newer version of the program on the maker's site ([Hosts]
// UpdateSite) and the replacement of the executable by a downloaded one.
//
// The site publishes, under "/files/": "VersionTextorian.txt" (the version as
// digits and dots), "Textorian" (the executable) and "Textorian.sha256" (the SHA-256
// of the executable as hexadecimal text). The downloaded executable replaces the
// running one only when its hash matches the published one and that hash came over
// HTTPS (or from this computer's loopback address, for a local test site).
namespace SelfUpdate {

inline constexpr const char* kVersionPath = "/files/VersionTextorian.txt";
inline constexpr const char* kProgramPath = "/files/Textorian";
inline constexpr const char* kHashPath = "/files/Textorian.sha256";
// The previous executable beside the new one after an update, until the next update.
inline constexpr const char* kOldName = "TextorianOld";
inline constexpr const char* kNewName = "TextorianNew";

// True when every character is a digit or a dot (an empty text is true).
bool IsVersion(const QString& text);

// -1, 0 or 1 as version a is lower than, equal to or higher than b, compared number
// by number (a missing number counts as 0). Both must be versions.
int CompareVersions(const QString& a, const QString& b);

enum class Outcome
{
    NoSite,   // no update site configured
    NoAnswer, // no answer, or an answer other than 200
    Unusable, // the published text is no version
    Current,  // the published version is the own one
    Older,    // the published version is older: nothing is offered
    Newer     // the published version is newer: the update is offered
};

struct Check
{
    Outcome outcome = Outcome::NoAnswer;
    QString published;
    int resultCode = 0;
};

// The outcome for an answer of the version request.
Check ReadVersion(int resultCode, const QByteArray& answer, const QString& own);

// Asks the site for its version; NoSite without a site or with one of the reserved
// ".example" domain (the settings' built-in placeholder).
Check CheckVersion(const QString& site, const QString& own);

// True when a hash fetched from this address may be trusted: HTTPS, or a loopback host.
bool TrustedHashSource(const QString& url);

// The hexadecimal SHA-256 of the data (lower case).
QString Sha256Hex(const QByteArray& data);

// The first word of a published hash file, lower case; empty when it is no
// 64-character hexadecimal text.
QString ReadPublishedHash(const QByteArray& text);

// Puts the new executable in place of `exePath`: writes it beside as kNewName
// (executable), moves the running one to kOldName (an older kOldName is removed
// first) and renames the new one to the executable's name; each rename is atomic.
// When the hash does not match nothing is written. Returns the error text, empty on
// success.
QString Install(const QString& exePath, const QByteArray& program, const QString& expectedHash);

} // namespace SelfUpdate
