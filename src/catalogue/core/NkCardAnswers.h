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
// The largest lookup answer read: a hundred cards of every attribute at its longest
// fit many times over.
inline constexpr qint64 kMaxAnswerBytes = qint64(64) << 20;
// No attribute of the catalogue takes a value longer than this (its longest texts,
// compositions and descriptions, stay well within). A longer text of an answer is
// cut here, and the card tells how long it came: put whole into an editor, a value
// of megabytes froze the form for minutes.
inline constexpr int kMaxValueChars = 4000;

struct Attr
{
    QString id, value, type;
    QString gtin; // the packaging level the attribute belongs to, if any
    QString name; // the catalogue's name of the attribute ("attr_name"), if given
    // The catalogue answered an object or a list where a value belongs; `value` holds
    // its JSON text.
    bool structured = false;
    // The value's length as answered when it was cut to kMaxValueChars; 0: it is whole.
    qsizetype cutFrom = 0;
    // The card held the attribute (of the same packaging level) before with another
    // value, `other`: which of the two the card means no read can tell.
    bool repeated = false;
    QString other;
};

// A text of the card's head cut to kMaxValueChars: its member and its length as answered.
struct Cut
{
    QString member;
    qsizetype length = 0;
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
    // "good_id" as the answer gives it: never blank, since a card of the catalogue goes
    // only as a change of its own id; an id that is absent, null or blank reads as its
    // JSON text ("null", "\"\"") and is refused as no number where a change would go.
    QString goodId;
    QString name;
    QString brand;                          // brand_name
    QString status;                         // good_status
    QString tnved;                          // the code the card was fed with ("tnved")
    QList<QPair<QString, QString>> members; // GTIN, quantity
    QStringList categories;                 // the category names
    QList<Attr> attrs;                      // in the card's order
    QList<Level> levels;                    // "identified_by" in the card's order
    QList<Cut> cuts;                        // the head's texts that were cut
};

// A text of an answer as a card holds it: control characters and invisible ones
// dropped (platform::withoutInvisible), cut to kMaxValueChars. `length` gets the
// length as answered when it was cut, else 0.
QString CardText(const QString& text, qsizetype* length = nullptr);

// The cards of a lookup answer ({"result":[cards]}); false for an answer that does
// not parse, has no non-empty "result" array or goes beyond the bounds (its size, its
// nesting, the counts above). Every text is read through CardText.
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
