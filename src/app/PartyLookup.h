#pragma once
#include <QString>

namespace Shoes {

// The organisation's name for an INN, from the settings-file cache (key short_name of
// the section named by the INN exactly as passed) or else from the suggestion service
// ([Hosts] DaData, token [Hosts] DaDataToken): the short name with its legal form, or
// the full one when the short one is empty. Every answer that names an organisation is
// cached, an empty name too. Only an INN that passes CheckINN is looked up. No message
// on any failure: the result is then empty.
QString SearchNameFromINN(const QString& inn);

} // namespace Shoes
