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

// What the user hears when a closed preview left unmarked orders whose other documents went
// straight to a printer.
QString closedUnprintedMessage(const QStringList& orders) {
    return QStringLiteral(
               "The preview was closed unprinted, so these orders, part of whose documents went straight to a printer, "
               "are not marked printed: ") +
           orders.join(QStringLiteral(", ")) + QStringLiteral(". Print Order prints what is left of them.");
}

}  // namespace

struct PreviewBatch::Kept {
    OrderDocument doc;
    report::Report report;
    int copies = 1;
    QString reason;
};

struct PreviewBatch::Sent {
    OrderDocument doc;
    bool whole = false;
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

void PreviewBatch::sent(const OrderDocument& doc, bool whole) { sent_.push_back({doc, whole}); }

void PreviewBatch::failed(const OrderRef& order) {
    if (std::find(failed_.begin(), failed_.end(), order) == failed_.end()) failed_.push_back(order);
}

bool PreviewBatch::holds(const OrderRef& order) const {
    return std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.doc.order == order; });
}

void PreviewBatch::whenPrinted(const OrderRef& order, std::function<void()> action) { followUps_.push_back({order, std::move(action)}); }

bool PreviewBatch::show() {
    if (openBatch() == this) openBatch() = nullptr;
    const std::vector<bool> none(kept_.size(), false);
    if (kept_.empty()) {
        markPrinted(none);  // the orders whose documents all went straight to their printers
        return false;
    }
    report::PrintOptions printedWith;
    bool printed = false;
    try {
        printed = preview(printedWith);
    } catch (...) {
        const QString description = currentFault().description;
        for (const Kept& k : kept_)
            reportNotPrinted(k.doc.routine, k.doc.order.orderId, k.doc.what, description, k.doc.emailErrors, k.doc.errorRecipient);
        markPrinted(none);
        return false;
    }
    if (!printed) {
        // The user closed it unprinted and knows; the mailed record still says so, and the
        // orders part of whose documents went straight to a printer are named.
        reportUnprinted(QStringLiteral(" Its preview was closed unprinted."), none);
        markPrinted(none);
        const QStringList partly = sentButUnmarked();
        if (!partly.isEmpty()) ui::msg(closedUnprintedMessage(partly), ui::MessageIcon::Information);
        return false;
    }
    const std::vector<bool> whole = printedWhole(printedWith);
    recordPrinted(whole);
    const QStringList leftOut = markPrinted(whole);
    if (!leftOut.isEmpty()) {
        reportUnprinted(QStringLiteral(" Its pages were not all in the page range printed."), whole);
        const int total = pageCount();
        ui::msg(pagesLeftOutMessage(printedWith.firstPage(total), printedWith.lastPage(total), leftOut), ui::MessageIcon::Information);
    }
    followUp(whole);
    return leftOut.isEmpty();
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

// Marks printed each order whose documents all went out whole, kept or sent straight to a
// printer; the orders that a kept document left unmarked, for the user to hear.
QStringList PreviewBatch::markPrinted(const std::vector<bool>& whole) {
    std::vector<const OrderDocument*> orders;  // the first document of each order
    const auto note = [&orders](const OrderDocument& doc) {
        if (std::none_of(orders.begin(), orders.end(), [&](const OrderDocument* d) { return d->order == doc.order; }))
            orders.push_back(&doc);
    };
    for (const Kept& k : kept_) note(k.doc);
    for (const Sent& s : sent_) note(s.doc);
    QStringList leftOut;
    for (const OrderDocument* first : orders) {
        bool keptWhole = true;
        for (size_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].doc.order == first->order) keptWhole = keptWhole && whole[i];
        const bool sentWhole =
            std::all_of(sent_.begin(), sent_.end(), [&](const Sent& s) { return s.doc.order != first->order || s.whole; });
        const bool failed = std::find(failed_.begin(), failed_.end(), first->order) != failed_.end();
        if (keptWhole && sentWhole && !failed) {
            const core::PagesWentOut out(core::PagesWentOut::Failing::Mark);
            if (markOrderPrinted(first->order, first->routine, first->emailErrors, first->errorRecipient)) marked_.push_back(first->order);
        } else if (!keptWhole) {
            leftOut << QString::number(first->order.orderId);
        }
    }
    return leftOut;
}

// Runs each kept document's own record of its print-out once it went out whole, before the
// orders are marked, so that the mark sees every list recorded.
void PreviewBatch::recordPrinted(const std::vector<bool>& whole) const {
    for (size_t i = 0; i < kept_.size(); ++i)
        if (whole[i] && kept_[i].doc.afterPrinted) kept_[i].doc.afterPrinted();
}

// The orders left unmarked although a document of theirs went straight out whole.
QStringList PreviewBatch::sentButUnmarked() const {
    QStringList orders;
    for (const Sent& s : sent_) {
        const QString id = QString::number(s.doc.order.orderId);
        if (s.whole && !orders.contains(id) && std::find(marked_.begin(), marked_.end(), s.doc.order) == marked_.end()) orders << id;
    }
    return orders;
}

// What follows the orders that had a kept document printed whole.
void PreviewBatch::followUp(const std::vector<bool>& whole) const {
    std::vector<std::function<void()>> actions;
    std::vector<OrderRef> done;
    for (size_t i = 0; i < kept_.size(); ++i)
        if (whole[i] && std::find(done.begin(), done.end(), kept_[i].doc.order) == done.end()) done.push_back(kept_[i].doc.order);
    for (const OrderRef& order : done)
        for (const FollowUp& f : followUps_)
            if (f.order == order) actions.push_back(f.action);
    for (const auto& action : actions) action();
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
