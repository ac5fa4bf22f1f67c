#include "orders/documents/PreviewBatch.h"

#include "common/dialogs/PrintCopies.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/PackSlip.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Prompter.h"

#include <algorithm>

namespace orders::documents {

namespace {

PreviewBatch*& openBatch() {
    static PreviewBatch* batch = nullptr;
    return batch;
}

// What the user hears when a page range left orders unmarked.
QString pagesLeftOutMessage(int first, int last, const QStringList& orders) {
    const QString printed = first > last    ? QStringLiteral("No page was printed")
                            : first == last ? QStringLiteral("Only page %1 was printed").arg(first)
                                            : QStringLiteral("Only pages %1 to %2 were printed").arg(first).arg(last);
    return printed + QStringLiteral(", so these orders, whose pages were not all printed, are not marked printed: ") +
           orders.join(QStringLiteral(", ")) + QLatin1Char('.');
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

bool PreviewBatch::holds(const OrderRef& order) const {
    return std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.doc.order == order; });
}

void PreviewBatch::whenPrinted(const OrderRef& order, std::function<void()> action) { followUps_.push_back({order, std::move(action)}); }

bool PreviewBatch::show() {
    if (openBatch() == this) openBatch() = nullptr;
    if (kept_.empty()) return false;
    report::PrintOptions printedWith;
    bool printed = false;
    try {
        printed = preview(printedWith);
    } catch (...) {
        const QString description = currentFault().description;
        for (const Kept& k : kept_)
            reportNotPrinted(k.doc.routine, k.doc.order.orderId, k.doc.what, description, k.doc.emailErrors, k.doc.errorRecipient);
        return false;
    }
    if (!printed) {
        // The user closed it unprinted and knows; the mailed record still says so.
        reportUnprinted(QStringLiteral(" Its preview was closed unprinted."), std::vector<bool>(kept_.size(), false));
        return false;
    }
    return markPrinted(printedWhole(printedWith), printedWith);
}

// One document takes its copies from the print dialog; in a batch each keeps its own and
// the dialog's copies repeat the whole job.
bool PreviewBatch::preview(report::PrintOptions& printedWith) {
    QStringList reasons;
    for (const Kept& k : kept_)
        if (!reasons.contains(k.reason)) reasons << k.reason;
    const QString title = QStringLiteral("Print Preview - ") + reasons.join(QLatin1Char(' '));
    const bool collate = printCopiesState().PrintCollate;
    if (kept_.size() == 1) return report::previewForPrinting(kept_.front().report, kept_.front().copies, collate, title, &printedWith);
    std::vector<report::Report> reports;
    std::vector<int> copies;
    for (const Kept& k : kept_) {
        reports.push_back(k.report);
        copies.push_back(k.copies);
    }
    return report::previewForPrinting(report::Report::joined(reports, title_, copies), 1, collate, title, &printedWith);
}

int PreviewBatch::pageCount() const {
    int total = 0;
    for (const Kept& k : kept_) total += k.report.pageCount();
    return total;
}

// For each kept document, whether all of its pages were among those printed.
std::vector<bool> PreviewBatch::printedWhole(const report::PrintOptions& printedWith) const {
    const int total = pageCount();
    const int first = printedWith.firstPage(total);
    const int last = printedWith.lastPage(total);
    std::vector<bool> whole;
    int page = 1;
    for (const Kept& k : kept_) {
        const int pages = k.report.pageCount();
        whole.push_back(first <= page && page + pages - 1 <= last);
        page += pages;
    }
    return whole;
}

// Marks printed each order whose documents all went out whole, tells the user which were
// left out, and then runs what follows the orders that had a document printed.
bool PreviewBatch::markPrinted(const std::vector<bool>& whole, const report::PrintOptions& printedWith) {
    std::vector<OrderRef> orders;
    for (const Kept& k : kept_)
        if (std::find(orders.begin(), orders.end(), k.doc.order) == orders.end()) orders.push_back(k.doc.order);
    QStringList leftOut;
    std::vector<std::function<void()>> follow;
    for (const OrderRef& order : orders) {
        const Kept* first = nullptr;
        bool all = true;
        bool any = false;
        for (size_t i = 0; i < kept_.size(); ++i) {
            if (kept_[i].doc.order != order) continue;
            if (!first) first = &kept_[i];
            all = all && whole[i];
            any = any || whole[i];
        }
        if (all) markOrderPrinted(order, first->doc.routine, first->doc.emailErrors, first->doc.errorRecipient);
        else leftOut << QString::number(order.orderId);
        for (const FollowUp& f : followUps_)
            if (any && f.order == order) follow.push_back(f.action);
    }
    if (!leftOut.isEmpty()) {
        reportUnprinted(QStringLiteral(" Its pages were not all in the page range printed."), whole);
        const int total = pageCount();
        ui::msg(pagesLeftOutMessage(printedWith.firstPage(total), printedWith.lastPage(total), leftOut), ui::MessageIcon::Information);
    }
    for (const auto& action : follow) action();
    return leftOut.isEmpty();
}

// The mailed record of each document that did not print, where its errors are mailed.
void PreviewBatch::reportUnprinted(const QString& reason, const std::vector<bool>& skip) const {
    for (size_t i = 0; i < kept_.size(); ++i) {
        const Kept& k = kept_[i];
        if (!skip[i] && k.doc.emailErrors)
            reportNotPrinted(k.doc.routine, k.doc.order.orderId, k.doc.what, k.reason + reason, true, k.doc.errorRecipient);
    }
}

}  // namespace orders::documents
