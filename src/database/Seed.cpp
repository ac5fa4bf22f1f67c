#include "database/Seed.h"

#include "database/CountryCodes.h"

#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QCryptographicHash>
#include <QVariantHash>

namespace database {
namespace {

using data::q;

struct StageRow {
    const char* stage;
    const char* description;
    bool endStatus;  // a line in this stage is finished
};

// The system's own line statuses, in the order a line usually passes through them.
const StageRow kGenericStages[] = {
    {"ENTR", "Entered Internally", false}, {"REC", "Received", false},   {"HOLD", "Hold", false},
    {"STK", "Stock", false},               {"BACK", "Backorder", false}, {"DMND", "Demand", false},
    {"DIST", "Distribution", false},       {"PACK", "Packed", true},     {"SHIP", "Shipped", true},
    {"COMP", "Complete", true},            {"CANC", "Cancel", true},     {"UNAV", "File Unavailable", true},
    {"REJ", "Reject", true},               {"TRNS", "Transmitted", true},
};

const char* const kSiteOptions[] = {"Email.DisplayColor", "ShowPriceTier"};

void seedGenericStages(data::Connection& c) {
    const QString customerId = QStringLiteral("GENERIC");
    const QString gen = QStringLiteral("GEN");
    const QString exists = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(q(QStringLiteral("Status Definitions"))) +
                           CustomerKey::where() + QStringLiteral(" AND %1 = ?").arg(q(QStringLiteral("Stage")));
    int seq = 0;
    for (const StageRow& row : kGenericStages) {
        seq += 10;
        const QString stage = QString::fromLatin1(row.stage);
        if (c.scalar(exists, CustomerKey::generic().values() << stage).isValid()) continue;
        c.insert(QStringLiteral("Status Definitions"),
                 {{QStringLiteral("CustomerId"), customerId},
                  {QStringLiteral("Division"), gen},
                  {QStringLiteral("Department"), gen},
                  {QStringLiteral("Stage"), stage},
                  {QStringLiteral("Description"), QString::fromLatin1(row.description)},
                  {QStringLiteral("Seq"), seq},
                  {QStringLiteral("Email"), 0},
                  {QStringLiteral("InProduction"), false},
                  {QStringLiteral("EndStatus"), row.endStatus},
                  {QStringLiteral("HoldInventory"), false}});
    }
}

void seedSiteOptions(data::Connection& c) {
    const QString exists = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                               .arg(q(QStringLiteral("SiteOption")), q(QStringLiteral("Name")));
    for (const char* name : kSiteOptions) {
        const QString n = QString::fromLatin1(name);
        if (c.scalar(exists, {n}).isValid()) continue;
        c.insert(QStringLiteral("SiteOption"), {{QStringLiteral("Name"), n}});
    }
}

// The product status codes the catalogue's Status holds; 4 is Obsolete.
const char* const kProductStatuses[] = {"Active", "Under Revision", "Download Only", "Run Out", "Obsolete", "Inactive"};

void seedProductStatuses(data::Connection& c) {
    const QString exists = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(q(QStringLiteral("ProductStatus")), q(QStringLiteral("Code")));
    for (int code = 0; code < int(std::size(kProductStatuses)); ++code) {
        if (c.scalar(exists, {code}).isValid()) continue;
        c.insert(QStringLiteral("ProductStatus"), {{QStringLiteral("Code"), code},
                                                   {QStringLiteral("Description"), QString::fromLatin1(kProductStatuses[code])}});
    }
}

// The state codes the address lists offer: the states, the capital district, the
// territories and the armed forces' mail codes.
const std::pair<const char*, const char*> kStateCodes[] = {
    {"AL", "Alabama"},        {"AK", "Alaska"},         {"AZ", "Arizona"},        {"AR", "Arkansas"},
    {"CA", "California"},     {"CO", "Colorado"},       {"CT", "Connecticut"},    {"DE", "Delaware"},
    {"DC", "Dist. of Columbia"}, {"FL", "Florida"},     {"GA", "Georgia"},        {"HI", "Hawaii"},
    {"ID", "Idaho"},          {"IL", "Illinois"},       {"IN", "Indiana"},        {"IA", "Iowa"},
    {"KS", "Kansas"},         {"KY", "Kentucky"},       {"LA", "Louisiana"},      {"ME", "Maine"},
    {"MD", "Maryland"},       {"MA", "Massachusetts"},  {"MI", "Michigan"},       {"MN", "Minnesota"},
    {"MS", "Mississippi"},    {"MO", "Missouri"},       {"MT", "Montana"},        {"NE", "Nebraska"},
    {"NV", "Nevada"},         {"NH", "New Hampshire"},  {"NJ", "New Jersey"},     {"NM", "New Mexico"},
    {"NY", "New York"},       {"NC", "North Carolina"}, {"ND", "North Dakota"},   {"OH", "Ohio"},
    {"OK", "Oklahoma"},       {"OR", "Oregon"},         {"PA", "Pennsylvania"},   {"RI", "Rhode Island"},
    {"SC", "South Carolina"}, {"SD", "South Dakota"},   {"TN", "Tennessee"},      {"TX", "Texas"},
    {"UT", "Utah"},           {"VT", "Vermont"},        {"VA", "Virginia"},       {"WA", "Washington"},
    {"WV", "West Virginia"},  {"WI", "Wisconsin"},      {"WY", "Wyoming"},        {"AS", "American Samoa"},
    {"GU", "Guam"},           {"MP", "Northern Mariana Is."}, {"PR", "Puerto Rico"}, {"VI", "Virgin Islands"},
    {"AA", "Armed Forces Amer."}, {"AE", "Armed Forces Europe"}, {"AP", "Armed Forces Pacific"},
};

// The reason codes of stock adjustments (older editor).
const std::pair<const char*, const char*> kReasonCodes[] = {
    {"CNT", "Count correction"}, {"DMG", "Damaged"}, {"FND", "Found"}, {"RET", "Returned"}, {"OBS", "Obsolete"},
};
// The reasons a clerk gives for moving an order's dates.
const char* const kModifyDateReasons[] = {"Customer request", "Stock delay", "Carrier delay"};

// Adds the code rows of a global table (code and description columns) that are absent.
void seedCodes(data::Connection& c, const QString& table, const QString& codeColumn,
               const std::pair<const char*, const char*>* rows, size_t count) {
    const QString exists = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(q(table), q(codeColumn));
    for (size_t i = 0; i < count; ++i) {
        const QString code = QString::fromLatin1(rows[i].first);
        if (c.scalar(exists, {code}).isValid()) continue;
        c.insert(table, {{codeColumn, code}, {QStringLiteral("Description"), QString::fromLatin1(rows[i].second)}});
    }
}

void seedGlobalLists(data::Connection& c) {
    seedCodes(c, QStringLiteral("State Codes"), QStringLiteral("Code"), kStateCodes, std::size(kStateCodes));
    seedCodes(c, QStringLiteral("Reason Codes"), QStringLiteral("Code"), kReasonCodes, std::size(kReasonCodes));
    const QString reasonThere = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?")
                                    .arg(q(QStringLiteral("Reasons")), q(QStringLiteral("ReasonType")), q(QStringLiteral("Reason")));
    int sort = 0;
    for (const char* reason : kModifyDateReasons) {
        ++sort;
        const QString text = QString::fromLatin1(reason);
        if (c.scalar(reasonThere, {QStringLiteral("MODDATE"), text}).isValid()) continue;
        c.insert(QStringLiteral("Reasons"),
                 {{QStringLiteral("Reason"), text}, {QStringLiteral("ReasonType"), QStringLiteral("MODDATE")}, {QStringLiteral("Sort"), sort}});
    }
}

// The countries, in one statement.
void seedCountryCodes(data::Connection& c) {
    QStringList rows;
    QVariantList params;
    for (const CountryCode& country : countryCodes()) {
        rows << QStringLiteral("(?, ?)");
        params << QString::fromLatin1(country.iso3) << QString::fromUtf8(country.friendlyName);
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES %4 ON CONFLICT DO NOTHING")
               .arg(q(QStringLiteral("Country Codes")), q(QStringLiteral("ISO3")), q(QStringLiteral("FriendlyName")),
                    rows.join(QStringLiteral(", "))),
           params);
}

const std::pair<int, const char*> kAdjustmentReasons[] = {{1, "Count correction"}, {2, "Damaged"}, {3, "Found"},
                                                          {4, "Lost"},             {5, "Obsolete"}, {6, "Returned"}};

}  // namespace

void seedAdjustmentReasons(data::Connection& c) {
    for (const auto& [id, reason] : kAdjustmentReasons)
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT DO NOTHING")
                   .arg(q(QStringLiteral("AdjustmentReasons")), q(QStringLiteral("AdjReasonId")), q(QStringLiteral("Reason"))),
               {id, QString::fromLatin1(reason)});
}

QString baseDataVersion() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const StageRow& row : kGenericStages)
        hash.addData(QByteArray(row.stage) + '|' + row.description + '|' + (row.endStatus ? '1' : '0') + '\n');
    for (const char* name : kSiteOptions) hash.addData(QByteArray(name) + '\n');
    for (const auto& [code, description] : kStateCodes) hash.addData(QByteArray(code) + '|' + description + '\n');
    for (const auto& [code, description] : kReasonCodes) hash.addData(QByteArray(code) + '|' + description + '\n');
    for (const char* reason : kModifyDateReasons) hash.addData(QByteArray(reason) + '\n');
    for (const auto& [id, reason] : kAdjustmentReasons) hash.addData(QByteArray::number(id) + '|' + reason + '\n');
    for (const CountryCode& country : countryCodes()) hash.addData(QByteArray(country.iso3) + '|' + country.friendlyName + '\n');
    return QString::fromLatin1(hash.result().toHex().left(16));
}

void seedBaseData(data::Connection& connection) {
    data::Transaction tx(connection);
    seedGenericStages(connection);
    seedSiteOptions(connection);
    seedProductStatuses(connection);
    seedGlobalLists(connection);
    seedAdjustmentReasons(connection);
    seedCountryCodes(connection);
    tx.commit();
}

}  // namespace database
