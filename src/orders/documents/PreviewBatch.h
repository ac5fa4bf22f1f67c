#pragma once
// The documents of a run that prints many of them (the back-order run). While a batch is
// open, an order document whose printer is not chosen is kept instead of being shown in a
// print preview of its own; at the end of the run the batch shows every kept document in
// one preview, whose Print sends them as one print job, and then marks their orders
// printed.

#include "platform/report/Report.h"

#include <QString>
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

    // Closes the batch and shows its documents in one print preview (nothing when none was
    // kept). True when they were printed.
    bool show();

    // The open batch; nullptr when none is open.
    static PreviewBatch* current();
    // Keeps a document that has no printer; `reason` says which printer is not chosen.
    void keep(const OrderDocument& doc, const report::Report& report, int copies, const QString& reason);

private:
    struct Kept;
    QString title_;
    std::vector<Kept> kept_;
};

}  // namespace orders::documents
