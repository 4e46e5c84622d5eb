#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The catalogue's answers the card form reads when it sends cards or loads one:
// bounded readers that take the answer's text and give plain values.
namespace NkCardAnswers {

// The bounds of a card lookup's answer: cards, attributes or members beyond these
// make the answer one of a wrong structure.
inline constexpr int kMaxCards = 100;
inline constexpr int kMaxItems = 2000;

struct Attr
{
    QString id, value, type;
    QString gtin; // the packaging level the attribute belongs to, if any
};

// A packaging level of the card ("identified_by"): its GTIN, multiplier and level code.
struct Level
{
    QString value, multiplier, level;
};

struct Card
{
    bool isKit = false, isSet = false, isTech = false, isSim = false;
    QString gtin; // the first "identified_by" entry's value
    QString goodId;
    QString name;
    QString brand;                          // brand_name
    QString status;                         // good_status
    QString tnved;                          // the code the card was fed with ("tnved")
    QList<QPair<QString, QString>> members; // GTIN, quantity
    QStringList categories;                 // the category names
    QList<Attr> attrs;                      // in the card's order
    QList<Level> levels;                    // "identified_by" in the card's order
};

// The cards of a lookup answer ({"result":[cards]}); false for an answer that does
// not parse, has no non-empty "result" array or goes beyond the bounds.
bool ReadCards(const QString& answer, QList<Card>& cards);
// The "result"."feed_id" of a feed answer; empty when there is none.
QString FeedIdOf(const QString& answer);
// The "result"."good_id" and "result"."error" of a draft-to-moderation answer.
struct Moderated
{
    QString goodId, error;
};
Moderated ModeratedOf(const QString& answer);
// The GTINs of a generation answer's "result"."drafts"; `error` gets "result"."error".
QStringList DraftGtins(const QString& answer, QString* error = nullptr);

} // namespace NkCardAnswers
