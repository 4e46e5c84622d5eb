#pragma once
#include "platform/CertificateStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The participant's certificate list of the session window and what it reads from
// a certificate's subject text.
namespace CertificateChoice {

// The value after the first occurrence of `key` in the subject, up to the next ","
// or the end; empty when the key does not occur.
QString subjectValue(const QString& subject, const QString& key);

// The owner's name: the value after "CN=", every "" made one ", then one leading
// and one trailing double quote removed.
QString ownerName(const QString& subject);

// The signer: the value after "SN=", a blank, the value after "G=".
QString person(const QString& subject);

// The owner's INN: after "OID.1.2.643.100.4=", else "ИНН ЮЛ=", else "ИНН=", else
// "INN="; a 12-character INN that begins with "00" loses those two zeros.
QString inn(const QString& subject);

// The five lists of the certificate choice, aligned by index, and the entry to
// select.
struct Lists
{
    QStringList certificates; // name + "   до " + end of validity "dd.MM.yyyy hh:mm:ss"
    QStringList thumbprints;
    QStringList inns;
    QStringList persons;
    QStringList serials;
    // The last listed certificate with the stored thumbprint, else 0; -1 when the
    // lists are empty.
    int selected = -1;
};

// Lists the store's certificates in store order, leaving out every one whose end
// of validity is not later than `now`.
Lists listCertificates(const QList<platform::CertificateInfo>& store, const QString& storedThumbprint,
                       const QDateTime& now);

} // namespace CertificateChoice
