#include "orders/documents/PreviewBatch.h"

#include "common/dialogs/PrintCopies.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/PackSlip.h"
#include "platform/report/ReportViewer.h"

namespace orders::documents {

namespace {

PreviewBatch*& openBatch() {
    static PreviewBatch* batch = nullptr;
    return batch;
}

}  // namespace

struct PreviewBatch::Kept {
    OrderDocument doc;
    report::Report report;
    int copies = 1;
    QString reason;
};

PreviewBatch::PreviewBatch(const QString& title) : title_(title) {
    if (!openBatch()) openBatch() = this;
}

PreviewBatch::~PreviewBatch() {
    if (openBatch() == this) openBatch() = nullptr;
}

PreviewBatch* PreviewBatch::current() { return openBatch(); }

void PreviewBatch::keep(const OrderDocument& doc, const report::Report& report, int copies, const QString& reason) {
    kept_.push_back({doc, report, copies, reason});
}

bool PreviewBatch::show() {
    if (openBatch() == this) openBatch() = nullptr;
    if (kept_.empty()) return false;
    std::vector<report::Report> reports;
    QStringList reasons;
    int copies = kept_.front().copies;
    for (const Kept& k : kept_) {
        reports.push_back(k.report);
        if (!reasons.contains(k.reason)) reasons << k.reason;
        // One print job has one copy count: the documents' own when they agree.
        if (k.copies != copies) copies = 1;
    }
    const QString reason = reasons.join(QLatin1Char(' '));
    bool printed = false;
    try {
        printed = report::previewForPrinting(report::Report::joined(reports, title_), copies, printCopiesState().PrintCollate,
                                             QStringLiteral("Print Preview - ") + reason);
    } catch (...) {
        const QString description = currentFault().description;
        for (const Kept& k : kept_)
            reportNotPrinted(k.doc.routine, k.doc.order.orderId, k.doc.what, description, k.doc.emailErrors, k.doc.errorRecipient);
        return false;
    }
    for (const Kept& k : kept_) {
        if (printed) markOrderPrinted(k.doc.order, k.doc.routine, k.doc.emailErrors, k.doc.errorRecipient);
        else if (k.doc.emailErrors)
            // The user closed it unprinted and knows; the mailed record still says so.
            reportNotPrinted(k.doc.routine, k.doc.order.orderId, k.doc.what,
                             k.reason + QStringLiteral(" Its preview was closed unprinted."), true, k.doc.errorRecipient);
    }
    return printed;
}

}  // namespace orders::documents
