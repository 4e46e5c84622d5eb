#pragma once
#include <QString>

class QDateEdit;
class QLineEdit;

namespace platform {
class StringGrid;
} // namespace platform

// What an outgoing UPD travels through: the shipment tab's fields and volume-sort
// grid, which the UPD window takes as its own, and the UPD window opened on a file.
// The shipment and volume-sort parts answer the fields; TMarkirovka shows the UPD.
class TShipmentHost
{
public:
    TShipmentHost() = default;
    TShipmentHost(const TShipmentHost&) = delete;
    TShipmentHost& operator=(const TShipmentHost&) = delete;
    virtual ~TShipmentHost() = default;

    // A UPD file (a marketplace's or our own) into the outgoing UPD window: its whole
    // text becomes Shoes::DataText, and the window is shown modally as a draft of the
    // source `key` ("xmlWB", "xmlOZ", "xmlDM").
    virtual void showUpdFile(const QString& fileName, const QString& key) = 0;

    // The volume-sort grid sgOSU (rows from 1: quantity, GTIN, name) and the
    // shipment tab's receiver INN edit INN_Resiv, as the outgoing UPD window reads
    // them; null where the main window has no such part.
    virtual platform::StringGrid* osuGrid() { return nullptr; }
    virtual QLineEdit* receiverInnEdit() { return nullptr; }
    // The shipment tab's document number DocNamber and date DateDoc, which the outgoing
    // UPD window takes as its own; null where the main window has no such part.
    virtual QLineEdit* docNumberEdit() { return nullptr; }
    virtual QDateEdit* docDateEdit() { return nullptr; }
    // The shipment tab's receiver name edName_Resiv, and that tab brought to the front;
    // null and nothing where the main window has no such part.
    virtual QLineEdit* receiverNameEdit() { return nullptr; }
    virtual void showShipmentTab() {}
};
