#pragma once
// The deployment values of the order mail, read from [DATA] of the shared settings file
// chosen at start-up on every use, each with its built-in default.

#include <QString>

namespace mail {

QString customerServiceAddress();  // CustomerServiceEmail: From when a mail names no sender
QString archiveAddress();          // ArchiveEmail: Bcc when a mail names no blind copy
QString staffAddress();            // StaffEmail: an explicit recipient that gets no customer-user copy
QString receivedStockSender();      // ReceivedStockSender: From of the received-stock notices
QString orderStatusHost();          // OrderStatusHost: web host of the order-status page
QString surveyHost();               // SurveyHost: web host of the survey pages

}  // namespace mail
