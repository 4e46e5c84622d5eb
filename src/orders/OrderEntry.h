#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace platform {
class StringGrid;
}

// The new-order grid sgNew and what the order form offers per product group, without
// a window: the group tables, the merging of added lines and the set card of the
// national catalogue. The routines take the form's values as parameters.
namespace OrderEntry {

// Columns of the new-order grid.
inline constexpr int kNumber = 0;
inline constexpr int kGtin = 1;
inline constexpr int kMethod = 2;
inline constexpr int kQuantity = 3;
inline constexpr int kCodeType = 4;
inline constexpr int kName = 5;
inline constexpr int kSetId = 9;
inline constexpr int kColumns = 10;
// The card list's column that holds "1" while its GTIN is in the new-order grid.
inline constexpr int kOrderedMark = 21;

// The most codes of one line, and the most lines of the grid.
inline constexpr int kMaxQuantity = 150000;
inline constexpr int kMaxLines = 1000;

// Captions of the code types and release methods the rules name.
inline const QString kUnit = QStringLiteral("Единица товара");
inline const QString kGroupPack = QStringLiteral("Групповая потреб. упаковка");
inline const QString kSet = QStringLiteral("Набор");
inline const QString kSetWithItems = QStringLiteral("Набор с вложениями");
inline const QString kKit = QStringLiteral("Комплект");
inline const QString kProduction = QStringLiteral("Производство в РФ");
inline const QString kImport = QStringLiteral("Ввезен в РФ (Импорт)");
inline const QString kRemark = QStringLiteral("Перемаркировка");
inline const QString kCommission = QStringLiteral("Принят на комиссию");
inline const QString kRemains = QStringLiteral("Маркировка остатков");
inline const QString kReapply = QStringLiteral("Вне производства, импорта");

// The main window's group captions that change the clothing group's lists.
inline const QString kClothesLayer = QStringLiteral("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)");
inline const QString kProtectiveClothes = QStringLiteral("ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ");

// What the order form offers for a product group.
struct GroupOptions
{
    QStringList codeTypes;
    QStringList methods;
    int methodIndex = 0;
    // cbOplata: enabled at "Оплата по нанесению", or fixed at "Оплата по эмиссии".
    bool paymentEnabled = true;
    // cbShort shown (and the quantity field narrowed).
    bool shortBox = false;
    // cbTipKM disabled at its first item.
    bool codeTypeFixed = false;
};

// The options of a group code; nullopt for a group the table does not know (the
// form keeps its lists). `groupCaption` is the main window's cbGrupp text.
std::optional<GroupOptions> GroupOptionsFor(const QString& kodTG, const QString& groupCaption);

// The order template id of a group as decimal text ("" for an unknown group); the
// second column when the short code is chosen.
QString TemplateId(const QString& kodTG, bool shortCode);

// The titles of the grid's ten columns for a group (column 9 empty).
QStringList GridTitles(const QString& kodTG);

// The card-list columns copied into columns 6, 7 and 8 of an added line; nullopt for
// a group that copies none.
std::optional<std::array<int, 3>> CardAttributeColumns(const QString& kodTG);

// True for a GTIN of a technical card (beginning with "029").
bool IsTechnicalGtin(const QString& gtin);

// A quantity as typed: the integer, 0 when unreadable.
int ReadQuantity(const QString& text);

// The line (row) of the grid with this GTIN, method and code type; -1 without one.
int MergeLine(const platform::StringGrid& sgNew, const QString& gtin, const QString& method,
              const QString& codeType);

// A typed quantity added to a line: the sum, or the typed quantity alone (overflow)
// when the sum is above the limit.
struct Merged
{
    int quantity = 0;
    bool overflow = false;
};
Merged MergeQuantity(int lineQuantity, int typed);

// The id of a set with attachments: "Nabor" + line number + the local time as
// seconds since 1 January 1970.
QString SetId(int lineNumber, qint64 localSeconds);

// The national catalogue's answer about a set with attachments.
struct SetComponent
{
    QString gtin; // padded to 14 digits
    int quantity = 0;
};
struct SetCard
{
    QString message; // empty when the components were read
    bool centred = false;
    std::vector<SetComponent> components;
};
// Reads the card (result code 0 without an answer); the components' quantities are
// multiplied by the set line's quantity text (unreadable: 1).
SetCard ReadSetCard(int code, const QString& answer, const QString& setQuantity);

// Removes the given lines (rows) from the grid, numbers the lines left 1 to n (all of
// them, or only those that had a number: a set's components have none) and clears the ordered mark of each
// removed GTIN's first row in the card list `cards` (when it has that column). Gives the number of lines
// left.
int RemoveLines(platform::StringGrid& sgNew, std::vector<int> rows, platform::StringGrid* cards,
                bool numberAll);

} // namespace OrderEntry
