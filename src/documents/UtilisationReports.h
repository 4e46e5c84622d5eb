#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The utilisation and dropout reports of the tab "Нанесение" without their window:
// the form checks of the codes, the report bodies, the parts of a template run and
// the expiry arithmetic. Every input is a parameter; the tab reads its controls
// into these structures.
namespace UtilisationReports {

// The most codes one report may carry.
inline constexpr int kMaxRows = 30000;

// One code of the grid: the code without its tail (column 1) and the tail (column 2).
struct Code
{
    QString code;
    QString tail;
};

// Why a code cannot go into a report; empty reason when it can. A tail fault is
// written into the grid only when the row holds no reason yet.
struct CodeFault
{
    QString reason;
    bool tailFault = false;
};
CodeFault checkCode(const QString& group, const QString& code, const QString& tail);

// The text trimmed of blanks and control characters at both ends.
QString trimControls(const QString& text);

// The expiry kinds of cbVidSrok, in list order.
enum class Expiry
{
    Day,
    Month,
    Year,
    Date,
    None,
    Template
};

// The production date plus `amount` days, calendar months (the day clamped to the end
// of a shorter month) or years; the date itself for any other kind.
QDate expiryDate(const QDate& produced, Expiry kind, int amount);

// The groups whose single report carries an expiry date.
bool hasExpiry(const QString& group);

// What the single utilisation report needs of the tab.
struct UtilFields
{
    QString group;
    bool unit = true; // code type "Единица товара": the attributes go with it
    QDate produced;
    QDate expires;
    bool noExpiry = false; // expiry kind "Нет"
    QString vetisGuid;     // acbFias
    QString batch;         // edPart
    QString series;        // edSer
    QString alcohol;       // edAlk
    QString fiasId;        // acbFiasUtil
    QString kpp;           // acbKppUtil
    QString inn;           // the participant INN
};

// The bodies: one line of compact JSON, members in the order the order station
// expects, every value a string. An element of "sntins" is code + tail.
QString dropoutBody(const QString& group, const QString& reason, const QList<Code>& codes);
QString utilisationBody(const UtilFields& f, const QList<Code>& codes);
// Every code followed by the record separator (byte 30) and the divided goods' code.
QString divisionMarkBody(const QString& group, const QString& inn, const QString& bigCode,
                         const QList<Code>& codes);

// One part of a template run: the rows that share the values of the template columns.
struct Part
{
    QString produced; // column 4, "dd.mm.yyyy"
    QString expires;  // column 5, "dd.mm.yyyy" or empty
    QString extra1;   // column 6
    QString extra2;   // column 7
    QStringList sntins;
};
// A template date as "yyyy-mm-dd" (UtilTemplate::isoDate); empty for a text that is
// no date, which the template check refuses before any part is sent.
QString templateDate(const QString& text);
// The body of one part. The batch, series and VETIS id are left out: the template has
// no column for them.
QString partBody(const QString& group, bool unit, const QString& inn, const Part& part);

// The grid rows as the template put them: columns 1, 2 and 4 to 7.
struct TemplateRow
{
    Code code;
    QString col4, col5, col6, col7;
};
// The parts of a template run in the sorted order of their keys: columns 4 to 6 for
// chemistry, bio, radio and gadgets, 4 to 7 for wheelchairs, 4 and 5 otherwise; the
// codes of a part keep the grid's order.
std::vector<Part> splitParts(const QString& group, const QList<TemplateRow>& rows);

// The status pre-check of the codes (column 3 after the status query).
enum class StatusVerdict
{
    AllApplied,    // every code "НАНЕСЕН": nothing to report
    AllIntroduced, // every code "В ОБОРОТЕ"
    AllEmitted,    // every code "ЭМИТИРОВАН": go on
    Mixed          // some codes would have to leave the grid
};
StatusVerdict judgeStatuses(const QStringList& statuses, int& notEmitted);

} // namespace UtilisationReports
