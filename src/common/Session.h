#pragma once
// The state of the run that every window shares: the signed-in user, the current customer
// with its change signal, the settings read at start, the Customer menu's table, and the
// small hand-over structs that one window fills before it opens another.
//
// Windows that show the current customer's rows take part in RefreshForms in one of two
// ways: they derive from CustomerRows (preferred), or, when their name is one of the
// windows of refreshedWindows(), the data control of that name inside them is refreshed.

#include "platform/types/CustomerKey.h"

#include <QObject>
#include <QString>
#include <QVector>

// The start-up values of the settings files (the shared file unless noted).
struct SiteSettings {
    QString LastUserId;        // per-user file, [GENERAL_SETTINGS] LASTUSERID
    bool DebugMode = false;    // DEBUG_MODE is exactly "YES"
    QString QuibEmailAddress;
    QString QelmProvider;
    QString QelmDatabase;
    QString QelmServer;
    QString QelmUserName;
    QString ModeText;
    QString XlsExportDir;
    int MaxCycles = 100;
    QString ReportDir;
    QString DistanceLearningDir;
    QString CcProcessor;
    QString ReportServerUrl;   // base address of the web reports ([DATA] ReportServerURL)
};

// One row of the Customer menu (`CustomerMenuList`); row 0 stays empty.
struct CustomerMenuRow {
    QString customerId;
    QString division;
    QString department;
    QString name;  // trimmed
};

// Before "Products Without BOM": the mode and the customer key, blank-padded as held.
struct BomReportHandOver {
    QString BomReportMode;
    QString BomReportCustomerId;
    QString BomReportDivision;
    QString BomReportDepartment;
};

// A window that shows the current customer's rows: RefreshForms requeries it.
class CustomerRows {
public:
    virtual ~CustomerRows() = default;
    virtual void requeryCustomerRows() = 0;
};

class Session : public QObject {
    Q_OBJECT
public:
    static Session& instance();

    // The signed-in user (upper case; empty before sign-in and after Cancel).
    QString currentUserId() const { return currentUserId_; }
    void setCurrentUserId(const QString& userId);
    bool loginFailed() const { return loginFailed_; }
    void setLoginFailed(bool failed) { loginFailed_ = failed; }

    // The current customer. Changing it emits currentCustomerChanged; with Refresh::Now
    // the open customer windows are requeried at once (RefreshForms). Callers that run
    // RefreshForms themselves right afterwards pass Refresh::ByCaller.
    enum class Refresh { Now, ByCaller };
    const CustomerKey& currentCustomer() const { return currentCustomer_; }
    void setCurrentCustomer(const CustomerKey& key, Refresh refresh = Refresh::Now);

    // The command line, trimmed and upper-cased.
    QString commandArgument() const { return commandArgument_; }
    void setCommandArgument(const QString& argument);

    SiteSettings& settings() { return settings_; }

    // `CustomerMenuList`: rows 1..n follow the Customer menu; row 0 is empty.
    const QVector<CustomerMenuRow>& customerMenuList() const { return customerMenuList_; }
    void setCustomerMenuList(QVector<CustomerMenuRow> rows) { customerMenuList_ = std::move(rows); }

    BomReportHandOver& bomReport() { return bomReport_; }

    // Back to the state before start-up (tests).
    void reset();

signals:
    void currentCustomerChanged(const CustomerKey& key);
    void currentUserChanged(const QString& userId);

private:
    Session() = default;
    QString currentUserId_;
    bool loginFailed_ = true;
    CustomerKey currentCustomer_{QStringLiteral("KM1000"), QString(), QString()};
    QString commandArgument_;
    SiteSettings settings_;
    QVector<CustomerMenuRow> customerMenuList_;
    BomReportHandOver bomReport_;
};

// Requeries every open window that shows the current customer's rows, with the busy
// pointer: first the listed windows in their fixed order, then every other CustomerRows
// window.
void RefreshForms();

// The names of the windows RefreshForms requeries first, in order, with the data control
// that each refreshes when it does not derive from CustomerRows.
struct RefreshedWindow {
    const char* window;
    const char* dataControl;
};
const QVector<RefreshedWindow>& refreshedWindows();
