#include "purchasing/FirmAddress.h"

#include "platform/settings/IniFile.h"

namespace purchasing {
namespace {

QString setting(const char* key, const QString& fallback = QString()) {
    return GetIniString(settings::sharedIniPath(), QStringLiteral("PURCHASING"), QLatin1String(key), fallback).trimmed();
}

FirmAddress firm(const char* street, const char* city, const char* postal) {
    return {setting("FirmName", QStringLiteral("Fendalux-DRN")), setting(street), setting(city), setting("FirmState"),
            setting(postal), setting("FirmCountry", QStringLiteral("USA"))};
}

}  // namespace

FirmAddress firmShipTo() { return firm("ShipToStreet", "ShipToCity", "ShipToPostal"); }

FirmAddress firmBillTo() { return firm("BillToStreet", "BillToCity", "BillToPostal"); }

}  // namespace purchasing
