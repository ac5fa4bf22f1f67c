#pragma once
// Site options: named settings of the site, with a value for every customer and values of
// a customer's own (the tables SiteOption and SiteOptionValue, read by the procedure
// proc_GetSiteOptionValue).

#include <QString>

// The value of the option for the customer id (its own value, else the value for every
// customer), through proc_GetSiteOptionValue on the main connection. The empty text when
// the option has no value or a Null one. The order e-mail asks for "Email.DisplayColor"
// with the order's customer id and culture 0. Database failures reach the caller.
QString GetSiteOptionValue(const QString& optionName, const QString& customerId, qint16 cultureId);
