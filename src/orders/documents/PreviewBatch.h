#pragma once
// The documents of a run that prints several of them (the back-order run, the desk's print
// buttons, the ship sequence of one order). While a batch is open, an order document whose
// printer is not chosen is kept instead of being shown in a print preview of its own; at
// the end of the run the batch shows every kept document in one preview, whose Print sends
// them as one print job, each document with its own number of copies. An order is then
// marked printed when every page of all its documents went out, those kept for the preview
// and those sent straight to a printer during the run alike, and no list of any of its ship
// sequences is left to print: a page range that leaves out a page of one of them, a preview
// closed unprinted, a print-out that failed or a failure while its documents were prepared
// leaves the order unmarked. A page range that left orders out names them to the user, and
// so does a closed preview for the orders part of whose documents went straight out.

#include "platform/report/Report.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orders::documents {

struct OrderDocument;

class PreviewBatch {
public:
    // Opens a batch under the title its documents print under. Inside an open batch a
    // second one keeps nothing: the outer batch keeps the documents.
    explicit PreviewBatch(const QString& title);
    ~PreviewBatch();
    PreviewBatch(const PreviewBatch&) = delete;
    PreviewBatch& operator=(const PreviewBatch&) = delete;

    // Closes the batch, shows its kept documents in one print preview (nothing when none was
    // kept) and marks printed the orders whose documents all went out. True when every kept
    // document was printed whole.
    bool show();

    // The open batch; nullptr when none is open.
    static PreviewBatch* current();
    // Keeps a document that has no printer; `reason` says which printer is not chosen.
    void keep(const OrderDocument& doc, const report::Report& report, int copies, const QString& reason);
    // Records a document sent straight to its printer (`whole`: the print-out succeeded);
    // its order is marked at the end, with its kept documents.
    void sent(const OrderDocument& doc, bool whole);
    // Records that a failure ended the order's documents while they were prepared: the batch
    // does not mark it printed.
    void failed(const OrderRef& order);
    // True when a document of the order is kept.
    bool holds(const OrderRef& order) const;
    // Runs `action` after the batch has printed, when at least one document of the order
    // went out whole (what follows an order's documents, such as its call-out sheets).
    void whenPrinted(const OrderRef& order, std::function<void()> action);

private:
    struct Kept;
    struct FollowUp {
        OrderRef order;
        std::function<void()> action;
    };
    struct Sent;
    bool preview(report::PrintOptions& printedWith);
    int pageCount() const;
    std::vector<bool> printedWhole(const report::PrintOptions& printedWith) const;
    QStringList markPrinted(const std::vector<bool>& whole);
    void recordPrinted(const std::vector<bool>& whole) const;
    QStringList sentButUnmarked() const;
    void followUp(const std::vector<bool>& whole) const;
    void reportUnprinted(const QString& reason, const std::vector<bool>& skip) const;

    QString title_;
    std::vector<Kept> kept_;
    std::vector<Sent> sent_;
    std::vector<FollowUp> followUps_;
    std::vector<OrderRef> failed_;
    std::vector<OrderRef> marked_;
};

}  // namespace orders::documents
