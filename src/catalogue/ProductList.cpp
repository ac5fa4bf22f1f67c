#include "catalogue/ProductList.h"

#include "catalogue/CopyProduct.h"
#include "catalogue/ProductEditor.h"
#include "catalogue/WebLinks.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Routines.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace catalogue {

namespace {

const QString kProductListSource = QStringLiteral("CustomerMaintenance");
const QString kNoRights = QStringLiteral("You do NOT have the rights to access this screen!");

void productListHandler(const QString& name, const std::function<void()>& body) { trace::guard(kProductListSource, name, body); }

void defaultPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The right test of the list's buttons: the message and false when the user lacks it.
bool hasRight(const QString& right) {
    if (UserHasRight(right)) return true;
    ui::msg(kNoRights, ui::MessageIcon::Warning, ui::kAppTitle);
    return false;
}

QPushButton* productListButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

const ui::WindowRegistration registration({QStringLiteral("CustomerMaintenance"), ui::WindowKind::Child,
                                           [] { return new CustomerMaintenance; }, QString()});

// Opens a window of a later subsystem by its registered name; one that is not built yet
// is reported, never silently skipped.
QWidget* openByName(const QString& name, ui::OpenPattern pattern) { return ui::WindowRegistry::openAvailable(name, pattern); }

}  // namespace

CustomerMaintenance::CustomerMaintenance(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CustomerMaintenance"));
    setWindowTitle(QStringLiteral("Customer Product Maintenance"));
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setCaption(QStringLiteral("Customers"));
    TData1->setNavigatorVisible(false);
    TData1->hide();  // the customer row behind the heading; shown by the heading labels
    TData2 = new controls::DataControl(this);
    TData2->setObjectName(QStringLiteral("TData2"));
    TData2->setCaption(QStringLiteral("Products"));
    TData2->setProcedureSource(QStringLiteral("proc_SelectInventory"));
    TData2->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"),
                               QStringLiteral("pProductIdentifier"), QStringLiteral("pDescription"),
                               QStringLiteral("pShowObsolete")});
    controls::SetSourceConnection(TData2);
    tgProducts = new controls::DataGrid(this);
    tgProducts->setObjectName(QStringLiteral("tgProducts"));
    tgProducts->setDataControl(TData2);
    const char* const columns[][3] = {
        {"Product Id", "ProductIdentifier", ""}, {"Rev", "RevisionNumber", ""}, {"Description", "Description", ""},
        {"Modality", "Modality", ""}, {"SDType", "SDTypeText", ""}, {"Status", "StatusText", ""},
        {"Price", "Price", "Currency"}, {"PkgQty", "PackageQuantity", ""}, {"BreakPt", "BreakPt", ""}, {"UOM", "UOM", ""},
        {"DateAdded", "DateAdded", ""}, {"DateChanged", "DateChanged", ""}, {"LastAdjustment", "LastAdjustment", ""},
        {"Obsolete", "Obsolete", ""}, {"Weight", "Weight", ""}};
    for (const auto& c : columns)
        tgProducts->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]));
    tgProducts->setAllowUpdate(false);
    tgProducts->setMarqueeStyle(3);
    buildFilter();
    buildButtons();
    connect(TData1, &controls::DataControl::openData, this, [this] { TData1_OpenData(); });
    connect(TData2, &controls::DataControl::willOpenData, this, [this] { SetProductFilterParameters(); });
    connect(TData2, &controls::DataControl::moveComplete, this, [this] { controls::ShowRecordPosition(TData2); });
    connect(TData2, &controls::DataControl::buttonPressed, this,
            [this](controls::NavButton b, bool* cancel) { TData2_ButtonPressed(int(b), cancel); });
    connect(tgProducts, &controls::DataGrid::dblClick, this, [this] {
        if (!TData2->isBusy()) cmdChange1->click();
    });
    TData2->setMasterDataControl(TData1);
    cmdPrintBOM->setEnabled(UserHasRight(QStringLiteral("PrintProductBOMs")));
    listFromLoad_ = TData1->refresh();
}

CustomerMaintenance::~CustomerMaintenance() { defaultPointer(); }

void CustomerMaintenance::buildFilter() {
    txtProductNumber = new QLineEdit(this);
    txtProductNumber->setObjectName(QStringLiteral("txtProductNumber"));
    txtProductNumber->setMaxLength(40);
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setMaxLength(65);
    optBegin = new QRadioButton(QStringLiteral("Begins with"), this);
    optBegin->setObjectName(QStringLiteral("optBegin"));
    optBegin->setChecked(true);
    optContains = new QRadioButton(QStringLiteral("Contains"), this);
    optContains->setObjectName(QStringLiteral("optContains"));
    chkShowObsolete = new QCheckBox(QStringLiteral("Show Obsolete"), this);
    chkShowObsolete->setObjectName(QStringLiteral("chkShowObsolete"));
    cmdApply = productListButton(this, "cmdApply", "Filter");
    cmdClear = productListButton(this, "cmdClear", "Clear");
    // A double quote typed into the product number becomes a backquote as the user leaves it.
    connect(txtProductNumber, &QLineEdit::editingFinished, this,
            [this] { txtProductNumber->setText(txtProductNumber->text().replace(QLatin1Char('"'), QLatin1Char('`'))); });
    connect(cmdApply, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdApply_Click"), [this] { cmdApply_Click(); }); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
}

void CustomerMaintenance::buildButtons() {
    cmdAdjust = productListButton(this, "cmdAdjust", "Adjust");
    cmdReceive = productListButton(this, "cmdReceive", "Receive");
    cmdThumbnail = productListButton(this, "cmdThumbnail", "Thumbnail");
    cmdCopyProduct = productListButton(this, "cmdCopyProduct", "Copy Product");
    cmdPrintBOM = productListButton(this, "cmdPrintBOM", "Print BOM");
    cmdViewBOM = productListButton(this, "cmdViewBOM", "View BOM");
    cmdInventory = productListButton(this, "cmdInventory", "Analysis");
    cmdDetail = productListButton(this, "cmdDetail", "BOM");
    cmdValuations = productListButton(this, "cmdValuations", "Valuations");
    cmdClose = productListButton(this, "cmdClose", "Close");
    cmdAdd1 = productListButton(this, "cmdAdd1", "Add");
    cmdChange1 = productListButton(this, "cmdChange1", "Edit");
    cmdAdd1->hide();
    cmdChange1->hide();

    auto* lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    auto* lblClient = new QLabel(this);
    lblClient->setObjectName(QStringLiteral("lblClient"));
    for (QLabel* l : {lblName, lblClient}) l->setTextFormat(Qt::PlainText);
    auto* filter = new QGroupBox(this);
    auto* f = new QHBoxLayout(filter);
    f->addWidget(new QLabel(QStringLiteral("Part Number"), filter));
    f->addWidget(txtProductNumber);
    f->addWidget(new QLabel(QStringLiteral("Description"), filter));
    f->addWidget(txtDescription);
    for (QWidget* w : std::initializer_list<QWidget*>{optBegin, optContains, chkShowObsolete, cmdApply, cmdClear}) f->addWidget(w);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdjust, cmdReceive, cmdThumbnail, cmdCopyProduct, cmdPrintBOM, cmdViewBOM, cmdInventory, cmdDetail,
                           cmdValuations, cmdClose, cmdAdd1, cmdChange1})
        buttons->addWidget(b);
    auto* heading = new QHBoxLayout;
    heading->addWidget(lblClient);
    heading->addWidget(lblName, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(filter);
    layout->addWidget(tgProducts, 1);
    layout->addWidget(TData2);
    layout->addLayout(buttons);
    resize(1000, 560);
    ui::escapeClicks(this, cmdClose);

    connect(cmdAdd1, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdAdd1_Click"), [this] { cmdAdd1_Click(); }); });
    connect(cmdChange1, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdChange1_Click"), [this] { cmdChange1_Click(); }); });
    connect(cmdDetail, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdDetail_Click"), [this] { cmdDetail_Click(); }); });
    connect(cmdViewBOM, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdViewBOM_Click"), [this] { bomReport(false); }); });
    connect(cmdPrintBOM, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdPrintBOM_Click"), [this] { bomReport(true); }); });
    connect(cmdCopyProduct, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdCopyProduct_Click"), [this] { cmdCopyProduct_Click(); }); });
    connect(cmdThumbnail, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdThumbnail_Click"), [this] { cmdThumbnail_Click(); }); });
    connect(cmdInventory, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdInventory_Click"), [this] { cmdInventory_Click(); }); });
    connect(cmdAdjust, &QPushButton::clicked, this, [this] {
        openStockWindow(QStringLiteral("ProdAdjustments"), cmdAdjust, QStringLiteral("Inventory"), QStringLiteral("ADJ"));
    });
    connect(cmdReceive, &QPushButton::clicked, this, [this] {
        openStockWindow(QStringLiteral("ProdReceipts"), cmdReceive, QStringLiteral("Inventory"), QStringLiteral("REC"));
    });
    connect(cmdValuations, &QPushButton::clicked, this,
            [this] { productListHandler(QStringLiteral("cmdValuations_Click"), [this] { cmdValuations_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (frame_) frame_->close();
        else close();
    });
}

void CustomerMaintenance::requeryCustomerRows() { TData1->refresh(); }

void CustomerMaintenance::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window opens in its first filter box, so that Tab walks this window.
    if (!std::exchange(focusGiven_, true)) ui::focusOnOpen(this, txtProductNumber);
    QMdiSubWindow* sub = ui::fixChildFrame(this, frame_, [this] { Form_Activate(); });
    if (!sub) return;
    frame_ = sub;
}

bool CustomerMaintenance::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return QWidget::event(e);
}

void CustomerMaintenance::Form_Activate() {
    productListHandler(QStringLiteral("Form_Activate"), [this] {
        if (frame_) frame_->move(0, 0);
        if (!std::exchange(listFromLoad_, false)) TData1->refresh();
        defaultPointer();
        ListFilter.clear();
    });
}

void CustomerMaintenance::TData1_OpenData() {
    const CustomerKey key = Session::instance().currentCustomer();
    TData1->setRecordset(data::OpenRecordset(
        QStringLiteral("SELECT * FROM \"Customer Identification\" WHERE ") + CustomerKey::where(),
        QString(), key.values()));
    findChild<QLabel*>(QStringLiteral("lblName"))->setText(NullToText(TData1->value(QStringLiteral("Name"))));
    findChild<QLabel*>(QStringLiteral("lblClient"))->setText(NullToText(TData1->value(QStringLiteral("CustomerId"))));
}

void CustomerMaintenance::SetProductFilterParameters() {
    const CustomerKey key = Session::instance().currentCustomer();
    TData2->setParameter(QStringLiteral("pCustomerId"), key.paddedId());
    TData2->setParameter(QStringLiteral("pDivision"), key.paddedDivision());
    TData2->setParameter(QStringLiteral("pDepartment"), key.paddedDepartment());
    const QString number = txtProductNumber->text();
    QString pattern;
    if (!number.isEmpty()) pattern = (optContains->isChecked() ? QStringLiteral("%") : QString()) + number.trimmed();
    TData2->setParameter(QStringLiteral("pProductIdentifier"), pattern);
    TData2->setParameter(QStringLiteral("pShowObsolete"), chkShowObsolete->isChecked() ? 1 : 0);
    TData2->setParameter(QStringLiteral("pDescription"), txtDescription->text().trimmed());
}

void CustomerMaintenance::cmdApply_Click() {
    ui::BusyCursor busy;
    TData2->refresh();
}

void CustomerMaintenance::cmdClear_Click() {
    txtProductNumber->clear();
    txtDescription->clear();
    chkShowObsolete->setChecked(false);
    optBegin->setChecked(true);
}

void CustomerMaintenance::TData2_ButtonPressed(int productListButton, bool* cancel) {
    if (productListButton == int(controls::NavButton::Add)) {
        *cancel = true;
        if (!TData2->isBusy() && IsBlank(ListFilter)) cmdAdd1->click();
    } else if (productListButton == int(controls::NavButton::Filter)) {
        const bool closing = TData2->isFilterEntry();
        if (closing) ListFilter = TData2->rowCount() > 0 ? TData2->filterText() : QString();
        // BOM, Filter and Print BOM are off while the filter bar shows; Print BOM also needs
        // its right, asked again each time the bar opens or closes.
        cmdDetail->setEnabled(closing);
        cmdApply->setEnabled(closing);
        cmdPrintBOM->setEnabled(closing && UserHasRight(QStringLiteral("PrintProductBOMs")));
        tgProducts->setMarqueeStyle(closing ? 3 : 6);
    }
}

bool CustomerMaintenance::hasRows(const QString& emptyMessage) const {
    if (TData2->rowCount() > 0 && TData2->position() >= 0) return true;
    if (!emptyMessage.isEmpty()) ui::msg(emptyMessage);
    return false;
}

QString CustomerMaintenance::currentProduct() const { return TData2->value(QStringLiteral("ProductIdentifier")).toString(); }

void CustomerMaintenance::openEditor(const QString& mode, QPushButton* productListButton) {
    ProductIdentificationEditMode() = mode;
    productListButton->setEnabled(false);
    // Also when the editor's opening fails, the button is usable again.
    const auto enable = qScopeGuard([productListButton] { productListButton->setEnabled(true); });
    CustomerProductIdentificationMaintenance editor(this, this);
    ui::ModalRunner::exec(&editor);
}

void CustomerMaintenance::cmdAdd1_Click() {
    if (!hasRight(QStringLiteral("Products"))) return;
    openEditor(QStringLiteral("A"), cmdAdd1);
}

void CustomerMaintenance::cmdChange1_Click() {
    if (!hasRight(QStringLiteral("Products")) || TData2->isBusy()) return;
    if (!hasRows(QStringLiteral("Nothing to Change!"))) return;
    openEditor(QStringLiteral("E"), cmdChange1);
}

void CustomerMaintenance::cmdDetail_Click() {
    ui::BusyCursor busy;
    if (!hasRows(QStringLiteral("Nothing to Show!"))) return;
    BomTreeHandOver& h = Session::instance().bomTree();
    h.BomProductId = currentProduct();
    h.BomProductRev = TData2->value(QStringLiteral("RevisionNumber")).toString();
    h.BomOrderId = 0;
    cmdDetail->setEnabled(false);
    openByName(QStringLiteral("CustBOMTree"), ui::OpenPattern::M);
    cmdDetail->setEnabled(true);
}

void CustomerMaintenance::bomReport(bool print) {
    if (!hasRight(QStringLiteral("ProductBOMS"))) return;
    if (print && !hasRight(QStringLiteral("PrintProductBOMs"))) return;
    ui::BusyCursor busy;
    if (!hasRows(QStringLiteral("Nothing to Print!"))) return;
    const QVariant customerId = TData1->value(QStringLiteral("CustomerId")), division = TData1->value(QStringLiteral("Division")),
                   department = TData1->value(QStringLiteral("Department"));
    const bool hasBom = data::MainConnection()
                            .scalar(QStringLiteral("SELECT 1 FROM \"Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?"),
                                    {customerId, division, department, currentProduct()})
                            .isValid();
    if (!hasBom) {
        ui::msg(QStringLiteral("BOM is empty, unable to print this product"));
        return;
    }
    BomReportHandOver& h = Session::instance().bomReport();
    h.BomReportCustomerId = customerId.toString();
    h.BomReportDivision = division.toString();
    h.BomReportDepartment = department.toString();
    h.BomReportProductId = currentProduct();
    h.BomReportRevision = TData2->value(QStringLiteral("RevisionNumber")).toString();
    h.BomReportMode = QStringLiteral("BOMREPORT");
    Session::instance().bomTree().BomPrintFromOrder = print;
    openByName(QStringLiteral("BOMReportView"), ui::OpenPattern::S);
}

namespace {

// Asks until the answer fits; nothing on Cancel (or, when emptyStops, an empty answer).
std::optional<QString> askText(const QString& prompt, int width, const QString& tooLong, bool emptyStops) {
    for (;;) {
        std::optional<QString> answer = ui::Prompter::instance().input(prompt, QStringLiteral("Copy Product"));
        if (emptyStops && (!answer || answer->isEmpty())) return std::nullopt;
        if (!answer) return QString();
        if (answer->size() <= width) return answer;
        ui::msg(tooLong);
    }
}

}  // namespace

void CustomerMaintenance::cmdCopyProduct_Click() {
    if (!hasRight(QStringLiteral("Products"))) return;
    if (!hasRows(QStringLiteral("Nothing to copy!"))) return;
    const std::optional<QString> typed = askText(QStringLiteral("Enter New Product ID:"), 40,
                                                 QStringLiteral("Product ID Can NOT be longer than 40 Characters!"), true);
    if (!typed) return;
    const QString newId = typed->trimmed();
    if (newId.isEmpty()) return;
    const QString newRev = *askText(QStringLiteral("Enter New Revision Number:"), 8,
                                    QStringLiteral("Revision Number can NOT be longer than 8 Characters!"), false);
    const QString source = currentProduct();
    CopyOutcome outcome;
    {
        ui::BusyCursor busy;
        outcome = CopyProductRows(data::MainConnection(), Session::instance().currentCustomer(), source, newId, newRev,
                                  Session::instance().currentUserId());
    }
    if (outcome == CopyOutcome::IdentifierInUse) {
        ui::msg(QStringLiteral("This Product Already Exists!\r\n\r\nCan NOT Copy!"));
        return;
    }
    if (outcome == CopyOutcome::SourceGone) {
        ui::msg(QStringLiteral("The product %1 no longer exists. Nothing was copied.").arg(source.trimmed()));
        TData2->refresh();
        return;
    }
    showProduct(newId);
    defaultPointer();
    ui::msg(QStringLiteral("Copy Complete!"));
}

void CustomerMaintenance::cmdThumbnail_Click() {
    if (!hasRows(QStringLiteral("No Products Found!"))) return;
    openWebLink(thumbnailLink(Session::instance().currentCustomer(), currentProduct()));
}

void CustomerMaintenance::cmdInventory_Click() {
    ui::BusyCursor busy;
    if (!hasRows(QString())) return;
    Session::instance().stock().CurrentProductId = currentProduct();
    Session::instance().stock().ProductListData = TData2;
    cmdInventory->setEnabled(false);
    openByName(QStringLiteral("ProductInventory"), ui::OpenPattern::M);
    cmdInventory->setEnabled(true);
}

void CustomerMaintenance::openStockWindow(const QString& window, QPushButton* productListButton, const QString& right,
                                          const QString& kind) {
    const QString title = kind == QLatin1String("ADJ") ? QStringLiteral("Error trying to load Adjustment Data Page")
                                                       : QStringLiteral("Error trying to load Receive Data Page");
    try {
        if (!hasRight(right)) return;
        ui::BusyCursor busy;
        if (!hasRows(QStringLiteral("No Product Selected!"))) return;
        Session::instance().stock().StockProductId = currentProduct();
        Session::instance().stock().StockMovementKind = kind;
        productListButton->setEnabled(false);
        openByName(window, ui::OpenPattern::M);
        productListButton->setEnabled(true);
    } catch (const std::exception& e) {
        productListButton->setEnabled(true);
        defaultPointer();
        ui::msg(QString::fromUtf8(e.what()), ui::MessageIcon::Critical, title);
    }
}

void CustomerMaintenance::cmdValuations_Click() {
    {
        ui::BusyCursor busy;
        if (hasRows(QStringLiteral("No Product Selected!"))) {
            Session::instance().stock().StockProductId = currentProduct();
            cmdValuations->setEnabled(false);
            openByName(QStringLiteral("ProductValuationMaint"), ui::OpenPattern::M);
            cmdValuations->setEnabled(true);
        }
    }
    TData2->refresh();
}

void CustomerMaintenance::showProduct(const QString& productId) {
    TData2->refresh();
    const QString id = productId.trimmed();
    TData2->find([&](const data::Recordset& rs) {
        return rs.value(QStringLiteral("ProductIdentifier")).toString().trimmed().compare(id, Qt::CaseInsensitive) == 0;
    }, true);
}

void CustomerMaintenance::PressBomButton() { cmdDetail->click(); }
void CustomerMaintenance::PressCopyProductButton() { cmdCopyProduct->click(); }
void CustomerMaintenance::PressAnalysisButton() { cmdInventory->click(); }
void CustomerMaintenance::PressPrintBomButton() { cmdPrintBOM->click(); }

void CustomerMaintenance::ShowBomHistory() {
    productListHandler(QStringLiteral("ShowBomHistory"), [] {
        ui::BusyCursor busy;
        openByName(QStringLiteral("BOMHistory"), ui::OpenPattern::M);
    });
}

CustomerMaintenance* productListOnAProduct() {
    auto* list = qobject_cast<CustomerMaintenance*>(ui::WindowRegistry::find(QStringLiteral("CustomerMaintenance")));
    if (!list) {
        ui::msg(QStringLiteral("Open Customer Product Maintenance and choose a product first."));
        return nullptr;
    }
    if (list->TData2->rowCount() <= 0 || list->TData2->position() < 0) {
        ui::msg(QStringLiteral("Nothing to Show!"));
        return nullptr;
    }
    return list;
}

namespace {
// Nothing on the list opens the BOM history of its product: a command key of the main window
// does.
const shell::RoutineRegistration bomHistoryKey(QStringLiteral("ShowBomHistory"), [] {
    if (CustomerMaintenance* list = productListOnAProduct()) list->ShowBomHistory();
});
}  // namespace

}  // namespace catalogue
