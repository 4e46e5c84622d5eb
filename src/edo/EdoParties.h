#pragma once
#include "common/Suggestions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The counterparties of the outgoing UPD: what the suggestion service says of a party
// or an address, the EDO participant id of an INN, the marketplace buyers' fixed ids,
// and the party card that the window keeps of each INN in the settings file.
namespace EDO_OUT {

// One control and its new text, the control named as the window names it.
using Fill = QPair<QString, QString>;

// The controls filled from the first suggestion of a party lookup of `inn`, for the
// buyer or the seller, in the order they are filled.
QList<Fill> PartyFills(const Suggestions::Answer& answer, const QString& inn, bool buyer);

// The address-part controls emptied before an address suggestion is filled, and the
// fills of the suggestion.
QStringList AddressClears(bool buyer);
QList<Fill> AddressFills(const Suggestions::Answer& answer, bool buyer);

// A director's name split: the text before the first blank is the surname, the text
// before the next blank the name, the rest the patronymic; where no blank is left,
// the part is empty and the whole remaining text goes on ("Иванов Петр" gives
// surname "Иванов", no name and patronymic "Петр").
std::array<QString, 3> SplitDirector(const QString& name);

// A state word is shown in red when it is "LIQUIDATED", in green otherwise.
bool StateIsLiquidated(const QString& status);
// What the user reads for the suggestion service's state of a party; nothing for a
// state it does not name.
QString StateWord(const QString& status);
// What the user reads for a party's coordinates: a link to the map, nothing without them.
QString PlaceWord(const QString& coordinates);

// The EDO participant id of an INN from the True API, logged while the exchange log is
// on. On 200 the answer's "id", written as EDO_ID into the INN's section of the
// settings file; otherwise no id and the message for the user.
struct EdoIdAnswer
{
    QString id;
    QString error; // empty on success
};
EdoIdAnswer EdoIdTrueApi(const QString& inn, const QString& token);

// Texts that stand for no EDO id: blank, or "УОТ использует другого оператора ЭДО"
// exactly; for the buyer also "Организация не зарегистрирована" after trimming.
bool EdoIdAbsent(const QString& id, bool buyer);

// The marketplace buyers with fixed EDO ids, one per operator of the window's operator
// group (0 "Контур (Диадок)", 1 "Тензор (СБИС)").
inline constexpr const char* kOzonInn = "7704217370";
struct MarketplaceBuyer
{
    const char* inn;
    const char* kontur;
    const char* tensor;
};
inline constexpr MarketplaceBuyer kMarketplaceBuyers[] = {
    {"7704217370", "2BM-7704217370-774301001-201407110916237240124", "2BE8b83cecee42a459ca6b1015be648d366"},
    {"9714053621", "2BM-9714053621-771401001-202407220901086561013", "2BEbf200150d4d042b99cdc5391e0601592"},
    {"7721546864", "2BM-7721546864-2012052808220682662630000000000", "2BEbf2ec21789784fe5a65402444b1e41bc"},
};
const MarketplaceBuyer* FindMarketplaceBuyer(const QString& inn);
// The fixed id of that operator item for a marketplace buyer; empty for "Произвольно"
// and for any other buyer.
QString MarketplaceEdoId(const QString& inn, int item);

// The party card: the keys in the order they are written, for the buyer (no ogrn) or
// the seller.
QStringList PartyCardKeys(bool buyer);
using PartyCard = QList<QPair<QString, QString>>;
// Writes the card into the section named by the INN (values as given), one settings
// file write.
bool WritePartyCard(const QString& inn, const PartyCard& card);

} // namespace EDO_OUT

namespace EDO_OUT {
// EdoIdTrueApi that tells the user when no id came: the id, or empty.
QString GetEdoIdTrueApi(const QString& inn, const QString& token);
} // namespace EDO_OUT
