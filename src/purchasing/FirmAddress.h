#pragma once
// The firm's own ship-to and bill-to addresses that a new purchase order starts with, read
// from the [PURCHASING] section of the shared settings file: FirmName (default
// "Fendalux-DRN"), FirmState, FirmCountry (default "USA"), ShipToStreet, ShipToCity,
// ShipToPostal, BillToStreet, BillToCity, BillToPostal (empty until set).

#include <QString>

namespace purchasing {

struct FirmAddress {
    QString name;
    QString street;
    QString city;
    QString state;
    QString postal;
    QString country;
};

FirmAddress firmShipTo();
FirmAddress firmBillTo();

}  // namespace purchasing
