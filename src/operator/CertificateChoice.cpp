/*
 * Turns stored certificates into parallel lists for a choice, cutting the shown fields out of the
 * subject text by plain search. listCertificates walks the store once and appends one entry to
 * each of the five lists per unexpired certificate, so an index means the same certificate in all
 * of them. The other functions keep no state and rest on subjectValue.
 */
#include "operator/CertificateChoice.h"

using namespace Qt::StringLiterals;

namespace CertificateChoice {

QString subjectValue(const QString& subject, const QString& key)
{
    const qsizetype at = subject.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    const qsizetype end = subject.indexOf(u',', start);
    return subject.mid(start, end < 0 ? -1 : end - start);
}

QString ownerName(const QString& subject)
{
    QString name = subjectValue(subject, u"CN="_s);
    // With CN="OOO ""X""" the pairs collapse to "OOO "X"" and the outer quotes then go, leaving
    // OOO "X".
    name.replace(u"\"\""_s, u"\""_s);
    if (name.startsWith(u'"'))
        name.remove(0, 1);
    if (name.endsWith(u'"'))
        name.chop(1);
    return name;
}

QString person(const QString& subject)
{
    return subjectValue(subject, u"SN="_s) + u' ' + subjectValue(subject, u"G="_s);
}

QString inn(const QString& subject)
{
    QString value;
    // A key that occurs with an empty value does not end the search: the next key is tried.
    for (const QString& key : {u"OID.1.2.643.100.4="_s, u"ИНН ЮЛ="_s, u"ИНН="_s, u"INN="_s}) {
        value = subjectValue(subject, key);
        if (!value.isEmpty())
            break;
    }
    if (value.size() == 12 && value.startsWith(u"00"_s))
        value.remove(0, 2);
    return value;
}

Lists listCertificates(const QList<platform::CertificateInfo>& store, const QString& storedThumbprint,
                       const QDateTime& now)
{
    Lists lists;
    int stored = -1;
    for (const platform::CertificateInfo& c : store) {
        if (c.validTo <= now)
            continue;
        // The size before the append is the index this certificate is about to get; a position in
        // the store would also count the expired ones.
        if (c.thumbprint == storedThumbprint)
            stored = int(lists.thumbprints.size());
        lists.certificates << ownerName(c.subject) + u"   до "_s +
                                  c.validTo.toString(u"dd.MM.yyyy hh:mm:ss"_s);
        lists.thumbprints << c.thumbprint;
        lists.inns << inn(c.subject);
        lists.persons << person(c.subject);
        lists.serials << c.serialNumber;
    }
    if (stored >= 0)
        lists.selected = stored;
    else if (!lists.thumbprints.isEmpty())
        lists.selected = 0;
    return lists;
}

} // namespace CertificateChoice
