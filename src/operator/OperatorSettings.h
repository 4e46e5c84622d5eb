#pragma once
#include "common/AppSettings.h"

// The settings keys that the session window reads and writes, with their sections
// and defaults.
namespace OperatorSettings {

using Key = AppSettings::Key;

// [Application]
inline constexpr Key SuzNotPablic{"Application", "Suz_notPablic", "0"};
inline constexpr Key EMail{"Application", "E-Mail", ""};
inline constexpr Key PathGtin{"Application", "PathGtin", ""};
// [Hosts]: the crypto provider's demonstration page that makes an attached
// signature in the browser, for the set-up on a computer without the certificate.
inline constexpr Key SignDemoPage{"Hosts", "SignDemoPage",
                                  "https://www.cryptopro.ru/sites/default/files/products/cades/demopage/"
                                  "cades_bes_sample.html"};
// [Ovner]
inline constexpr Key OvnerPerson{"Ovner", "Person", ""};

// Keys of the participant's own section, named by the INN: the order-station session.
inline constexpr const char* OMS_ID = "OMS_ID";
inline constexpr const char* IdConnect = "IdConnect";
inline constexpr const char* Token = "Token";
inline constexpr const char* TokDate = "TokDate";
inline constexpr const char* EDO_ID = "EDO_ID";
inline constexpr const char* Person = "Person";
inline constexpr const char* PaymentType = "PaymentType";
inline constexpr const char* MethodText = "MethodText";
inline constexpr const char* ReleaseMethod = "ReleaseMethod";

} // namespace OperatorSettings
