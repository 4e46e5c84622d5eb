#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The search of the participant's own marking codes: the filter, the paged request
// bodies, the pages read into code-grid rows, the GTIN list file.
namespace OwnCodes {

inline constexpr const char* kSearchPath = "/api/v4/true-api/cises/search";
// The text of the GTIN box while it holds a loaded list.
inline const QString kLoadedList = QStringLiteral("Загружен список");

struct Filter
{
    int status = 3;       // cbStatKM item: 0 any … 6
    int emissionType = 0; // cbTipEmiss item: 0 any … 7
    QStringList gtins;    // empty: any
    bool packagesOnly = false;
    int aggregation = 0; // cbAgr item: 0 any, 1 aggregated, 2 not aggregated
    bool useDates = false;
    QDate from, to;
    QString inn;        // digits, empty: any
    bool owner = false; // the INN is the owner's, not the producer's
    QString kodTG;
};

// Captions of the status and emission-type lists, in list order.
QStringList StatusCaptions();
QStringList EmissionCaptions();

// Empty when the INN may be sent (empty, or 10 or 12 digits); otherwise the message.
QString CheckInn(const QString& inn);

// A GTIN as sent: the trimmed text padded with leading zeros to 14 characters.
QString PadGtin(const QString& gtin);

// The GTINs of a list file's lines: 13 or 14 digits after trimming, 13 padded to 14;
// other lines are left out.
QStringList GtinsFromLines(const QStringList& lines);

// The request body of a page: the first page (lastSgtin empty) starts at the
// beginning, a later one after the sgtin and emission date given.
QByteArray SearchBody(const Filter& filter, const QString& lastEmissionDate, const QString& lastSgtin);

// The package-code request body (one page of the participant's packages).
QByteArray PackagesBody(const QString& kodTG);

// One page of the search read.
struct Page
{
    int code = 0;
    bool ok = false; // 200 with a readable "result"
    bool isLastPage = true;
    std::vector<QStringList> rows; // ten cells of the code-grid layout, column 0 empty
    QString nextEmissionDate;      // of the page's first element
    QString nextSgtin;
    QString error; // error_message [+ ". Описание: " + description]
};
// The error text of a page answered 200 that cannot be read.
inline const QString kUnreadablePage = QStringLiteral("Ответ сервера не удалось прочитать");
Page ReadPage(int code, const QString& answer);

// Column titles of the code grid after the search.
QStringList Titles();

// The sold codes: the participant's cash receipts of a product group, one request.
QString SoldListPath(const QString& kodTG);
// The sold codes of a receipt-list answer as code-grid rows (nine cells, column 0
// empty), every code of the answer in its order: the list covers the group's
// receipts whatever the return's kind and date.
struct SoldCodes
{
    bool ok = false; // 200 with a readable "results"
    std::vector<QStringList> rows;
};
SoldCodes ReadSoldCodes(int code, const QString& answer);
QStringList SoldTitles();
// "Коды маркировки проданные … отсутствуют" for the kind asked.
QString NoSoldCodes(const QString& kind);

} // namespace OwnCodes
