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

// True when a TCP connection to the dotted IPv4 address and port (445, the file-share
// port, unless told otherwise) is established within timeoutMs. Anything but a dotted
// IPv4 address (a host name included) is false at once, without waiting.
bool HostReachable(const QString& address, int timeoutMs, quint16 port = 445);

} // namespace Shoes
