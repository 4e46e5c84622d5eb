#pragma once
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The answer of cises/info as the code grid takes it: a list of elements, each with
// a "cisInfo" object and an "errorMessage". Read straight from the answer's bytes,
// since a status check of many blocks reads megabytes of them.
namespace CisQueries {

// The texts of one element. A member that is missing or null reads empty, a string
// as it stands, any other value as its JSON text; of two members of one name the
// last counts. An element or "cisInfo" that is not an object reads all empty.
struct CisInfo
{
    QString requestedCis, cis, status, parent, statusEx, withdrawReason, productName, brand, gtin,
        emissionType, turnoverType, packageType, ownerName, ownerInn, producerName, producerInn, emissionDate,
        tnVedEaes, productGroup, agentInn, expirationDate, markWithdraw, quantityInPack;
    QString errorMessage; // the element's own, beside "cisInfo"
    // The first entry of a non-empty "certDoc" list: its "type", "number" and "date".
    bool hasCertDoc = false;
    QString certType, certNumber, certDate;
    // The length of the "child" list; 0 when there is none.
    qsizetype children = 0;

    // The code the element answers for: "cis", or "requestedCis" when that is empty.
    const QString& code() const { return cis.isEmpty() ? requestedCis : cis; }
};

// Answers larger than this are refused unread, and so are lists of more elements
// (a request asks for a block of at most a thousand codes; each element read takes
// about 700 bytes however short it was in the answer).
inline constexpr qsizetype kMaxCisInfoAnswer = qsizetype(256) << 20;
inline constexpr size_t kMaxCisInfoElements = 100000;

// The elements of an answer that is a JSON list; nullopt for anything else, for an
// answer beyond either limit and for one nested deeper than the JSON readers' depth
// limit.
std::optional<std::vector<CisInfo>> readCisInfoList(const QByteArray& answer);

} // namespace CisQueries
