#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// Write-off without its window: the reasons, the check of the tab and the document.
namespace WriteOff {

inline const QString kActKind = QStringLiteral("Акт уничтожения");
inline const QString kOtherKind = QStringLiteral("Прочее");

// The tab's values.
struct Fields
{
    QString inn;    // INN_CZ as typed
    QString reason; // text of cbReason
    QString kind;   // text of cbVidAkt
    QString name;   // edNamePD as typed
    QDate date;     // DateKill
    QString number; // DocKill as typed
};

enum class Field
{
    None,
    INN_CZ,
    DocKill,
    edNamePD
};
struct CheckResult
{
    bool ok = false;
    Field focus = Field::None;
    bool pale = false; // the field is painted light pink
};

// The checks before sending, in their order; the first failure shows its message.
CheckResult CheckKill(const Fields& f);

} // namespace WriteOff

namespace Shoes {

// The document value of a write-off reason text; "OTHER" for any text it does not know.
QString KillReasonCode(const QString& text);

// The UTF-8 text of "WRITE_OFF" for the codes.
QByteArray JsonKill(const WriteOff::Fields& f, const QStringList& codes);

} // namespace Shoes
