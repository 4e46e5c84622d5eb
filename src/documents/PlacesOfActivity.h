#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The places of activity of the participant without a window: the operator's list of
// registered places and the registration of a new one (True API), the FIAS id of an
// address from the suggestion service, and the VETIS places of the order station.
namespace PlacesOfActivity {

struct Answer
{
    int code = 0; // 0: no answer
    QString text;
};

// One registered place; any member may be empty.
struct Place
{
    QString fiasId;
    QString address;
    QString kpp;
};

// GET /api/v3/true-api/mods/list?productGroups=<group> with the operator token.
Answer GetModList(const QString& token, const QString& group, bool log);
// The places of a list answer (its array "result"); none for an answer that does not
// parse.
QList<Place> placesOf(const QString& answer);
// The member "error_message" of an answer; empty when there is none.
QString errorMessageOf(const QString& answer);

// The body of a new place: {"mods":[{"productGroup":[group],"kpp","fiasId"}]}, "kpp"
// and "fiasId" only when not empty.
QString addBody(const QString& group, const QString& kpp, const QString& fiasId);
// POST /api/v3/true-api/mods/add.
Answer addMod(const QString& token, const QString& body, bool log);

// What the registration answer says.
struct Added
{
    bool ok = false;
    QString message; // shown when not empty
};
Added readAddAnswer(const Answer& answer);

// The suggestion service: POST of <req><query>address</query></req> and CR LF.
QByteArray suggestBody(const QString& address);
Answer suggestAddress(const QString& address);
// The FIAS id of the first suggestion (document element / suggestions / data /
// fias_id); `parsed` is false when the answer is no well-formed XML.
QString fiasIdOf(const QString& answer, bool& parsed);

// The VETIS places of the order station (GET /api/v3/mod), group 17 only.
struct VetisPlace
{
    QString vetisGuid;
    QString address;
    QString kpp;
};
Answer GetModSuz(const QString& omsId, const QString& clientToken, const QString& group, bool log);
struct VetisResult
{
    bool found = false;       // a 200 answer with places
    QList<VetisPlace> places; // those of group 17
    QString message;          // shown when not empty
    QString caption;          // the caption of the not-found box
};
VetisResult readVetisAnswer(const Answer& answer);

} // namespace PlacesOfActivity
