#include "components/BomTreeEditor.h"

#include "catalogue/ProductList.h"
#include "common/AfterSave.h"
#include "common/Session.h"
#include "common/UnknownSave.h"
#include "common/UserRights.h"
#include "components/BomCatalogue.h"
#include "components/BomLineEditor.h"
#include "components/BomOrderLine.h"
#include "components/BomWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FieldText.h"
#include "platform/data/DbError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace components {

namespace {

const QString kTreeEditorKeyNo = QStringLiteral("KeyNo");

BomTreeHandOver& bomTreeEditorHandOver() { return Session::instance().bomTree(); }

QPushButton* makeTreeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // some show stored values
    return l;
}

// The grid rows: the working row's fields, ProductIdentifier 20 wide.
QList<data::FieldInfo> gridLayout() {
    QList<data::FieldInfo> fields = bomWorkingFields();
    for (data::FieldInfo& f : fields)
        if (f.name == QLatin1String("ProductIdentifier")) f.definedSize = 20;
    return fields;
}

const ui::WindowRegistration bomTreeEditorRegistration({kBomTreeWindowName, ui::WindowKind::Dialog, [] { return new CustBOMTree; }});

}  // namespace

QString bomTotalText(Money total) { return controls::formatMoney(total); }

CustBOMTree::CustBOMTree(QWidget* parent) : QDialog(parent) {
    setObjectName(kBomTreeWindowName);
    setWindowTitle(QStringLiteral("Bill of Material Maintenance"));
    setAttribute(Qt::WA_DeleteOnClose);
    bomOrderId_ = bomTreeEditorHandOver().BomOrderId;
    buildControls();
    set_ = std::make_unique<BomTreeSet>(datWorkingCustomerProductDetail->recordset());
    connect(datWorkingCustomerProductDetail, &controls::DataControl::recordsetChangeComplete, this,
            [this] { datWorkingCustomerProductDetail_RecordsetChangeComplete(); });
    applyRights();
}

CustBOMTree::~CustBOMTree() = default;

void CustBOMTree::buildControls() {
    resize(900, 560);
    auto* top = new QVBoxLayout(this);
    auto* labels = new QGridLayout;
    labels->addWidget(makeLabel(this, QStringLiteral("lblProductId"), QStringLiteral("Product Id:")), 0, 0);
    labels->addWidget(lblBOMPubId = makeLabel(this, QStringLiteral("lblBOMPubId")), 0, 1);
    labels->addWidget(makeLabel(this, QStringLiteral("lblRevision"), QStringLiteral("Revision:")), 0, 2);
    labels->addWidget(lblBOMRev = makeLabel(this, QStringLiteral("lblBOMRev")), 0, 3);
    labels->addWidget(makeLabel(this, QStringLiteral("lblTotalPrice"), QStringLiteral("Total Price: ")), 0, 4);
    labels->addWidget(lblRollupPrice = makeLabel(this, QStringLiteral("lblRollupPrice")), 0, 5);
    labels->setColumnStretch(6, 1);
    top->addLayout(labels);

    auto* splitter = new QSplitter(this);
    tvProducts = new QTreeWidget(splitter);
    tvProducts->setObjectName(QStringLiteral("tvProducts"));
    tvProducts->setHeaderHidden(true);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    datBOM = new controls::DataControl(right);
    datBOM->setObjectName(QStringLiteral("datBOM"));
    datBOM->setCaption(QStringLiteral("Bill of Material"));
    datBOM->setWorkingLayout(gridLayout());
    tgBOM = new controls::DataGrid(right);
    tgBOM->setObjectName(QStringLiteral("tgBOM"));
    tgBOM->setDataControl(datBOM);
    const char* columns[][3] = {{"KeyNo", "KeyNo", ""},        {"ComponentId", "ComponentId", ""},
                                {"Revision", "ComponentRev", ""}, {"Type", "Type", ""},
                                {"Qty", "Quantity", ""},        {"Price", "Price", "$ 0.000"},
                                {"NUV", "NUV", ""},             {"Invoice", "Invoice", ""},
                                {"Comments", "Comments", ""},   {"BOMSeq", "BOMSeq", ""},
                                {"Description", "Description", ""}};
    for (const auto& c : columns)
        tgBOM->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]));
    rightLayout->addWidget(tgBOM, 1);
    rightLayout->addWidget(datBOM);
    splitter->setStretchFactor(1, 3);
    top->addWidget(splitter, 1);

    datWorkingCustomerProductDetail = new controls::DataControl(this);
    datWorkingCustomerProductDetail->setObjectName(QStringLiteral("datWorkingCustomerProductDetail"));
    datWorkingCustomerProductDetail->setCaption(QStringLiteral("Work BOM"));
    datWorkingCustomerProductDetail->setWorkingLayout(bomWorkingFields());
    datWorkingCustomerProductDetail->setVisible(false);
    datCustomerProductDetail = new controls::DataControl(this);
    datCustomerProductDetail->setObjectName(QStringLiteral("datCustomerProductDetail"));
    datCustomerProductDetail->setCaption(QStringLiteral("Customer Product Detail"));
    datCustomerProductDetail->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddComponent = makeTreeButton(this, QStringLiteral("cmdAddComponent"), QStringLiteral("Add Component")));
    buttons->addWidget(cmdAddProduct = makeTreeButton(this, QStringLiteral("cmdAddProduct"), QStringLiteral("Add Product")));
    buttons->addWidget(cmdCopyBOM = makeTreeButton(this, QStringLiteral("cmdCopyBOM"), QStringLiteral("Copy BOM")));
    buttons->addStretch(1);
    buttons->addWidget(cmdSave = makeTreeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Save")));
    buttons->addWidget(cmdCancel = makeTreeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel")));
    top->addLayout(buttons);

    connect(tvProducts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvProducts_NodeClick(item); });
    connect(tvProducts, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { tvProducts_DblClick(item); });
    connect(tgBOM, &controls::DataGrid::dblClick, this, [this] { tgBOM_DblClick(); });
    connect(datBOM, &controls::DataControl::buttonPressed, this,
            [this](controls::NavButton b, bool* cancel) { datBOM_ButtonPressed(b, cancel); });
    connect(cmdAddComponent, &QPushButton::clicked, this, [this] { cmdAddComponent_Click(); });
    connect(cmdAddProduct, &QPushButton::clicked, this, [this] { cmdAddProduct_Click(); });
    connect(cmdCopyBOM, &QPushButton::clicked, this, [this] { cmdCopyBOM_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CustBOMTree::takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext&) { order_ = &set; }

bool CustBOMTree::catalogueMode() const { return bomOrderId_ == 0; }

bool CustBOMTree::atTopLevel() const {
    return sameProduct(bomTreeEditorHandOver().BomComponentFilter, bomTreeEditorHandOver().BomProductId);
}

// Without ProductBOMS no line can be added; a catalogue product's bill of materials is then
// read-only altogether. In the catalogue, the lines of sub-products belong to their own
// products: they can be neither added to nor deleted here.
void CustBOMTree::applyRights() {
    const bool right = UserHasRight(QStringLiteral("ProductBOMS"));
    const bool writable = right || !catalogueMode();
    cmdAddComponent->setEnabled(right);
    cmdAddProduct->setEnabled(right);
    cmdCopyBOM->setEnabled(writable);
    cmdSave->setEnabled(writable);
    datBOM->setButtonEnabled(controls::NavButton::Add, right);
    datBOM->setButtonEnabled(controls::NavButton::Delete, writable && (!catalogueMode() || !IsActivated || atTopLevel()));
}

void CustBOMTree::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void CustBOMTree::Form_Activate() {
    ui::BusyCursor busy;
    if (!IsActivated) {
        BomTreeHandOver& h = bomTreeEditorHandOver();
        const QString product = h.BomProductId.trimmed();
        if (h.BomOrderId > 0)
            setWindowTitle(product + QStringLiteral(" - Bill of Material Maintenance for Order# ") + QString::number(h.BomOrderId));
        else if (h.BomOrderId < 0)
            setWindowTitle(product + QStringLiteral(" - Bill of Material Maintenance for New Order"));
        else
            setWindowTitle(product + QStringLiteral(" - Bill of Material Maintenance"));
        h.BomComponentFilter = h.BomProductId;
        h.BomRevisionFilter = h.BomProductRev;
        if (!loadWorkingSet()) {
            QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
            return;
        }
        IsActivated = true;
        applyRights();
    }
    refreshLabels();
}

// The working set of the mode; false (having said why) when it cannot be had.
bool CustBOMTree::loadWorkingSet() {
    BomTreeHandOver& h = bomTreeEditorHandOver();
    try {
        if (!catalogueMode()) {
            if (!order_) {
                ui::NormalCursor normal;
                ui::msg(QStringLiteral("The bill of materials of an order line can be edited only from the order editor."));
                return false;
            }
            loadOrderBom(*set_, *order_, h.BomOrderLineSeq);
        } else {
            set_->clear();
            for (const QVariantHash& row : catalogueBomRows(Session::instance().currentCustomer(), h.BomProductId))
                set_->append(row);
        }
        set_->assignKeyNumbers();
        set_->checkNoCycle(h.BomProductId);
    } catch (const BomCycleError& e) {
        ui::NormalCursor normal;
        ui::msg(e.message());
        return false;
    } catch (const data::DbError& e) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("An error occured while creating a working copy of the data. Please close the form and try "
                               "again. Error %1: %2")
                    .arg(e.number())
                    .arg(e.description()));
        return false;
    }
    currentNodeKey_ = QStringLiteral("P0");
    rebuild();
    return true;
}

void CustBOMTree::refreshLabels() {
    lblBOMPubId->setText(bomTreeEditorHandOver().BomProductId);
    lblBOMRev->setText(bomTreeEditorHandOver().BomProductRev);
    lblRollupPrice->setText(bomTotalText(rolledUp_));
}

// After the line editor has changed the working set.
void CustBOMTree::datWorkingCustomerProductDetail_RecordsetChangeComplete() {
    if (!IsActivated) return;
    if (modalDepth_ > 0) return;  // rebuilt once the window that changed it closes
    set_->assignKeyNumbers();
    rebuild();
}

// Tree, grid of the selected product and total, all from the working set. A working set
// that holds a product below itself is named and shown as far as it is sound.
void CustBOMTree::rebuild() {
    try {
        BuildProductTree();
        rollUp();
    } catch (const BomCycleError& e) {
        ui::NormalCursor normal;
        ui::msg(e.message());
    }
    FillBOMGrid(bomTreeEditorHandOver().BomComponentFilter.isEmpty() ? bomTreeEditorHandOver().BomProductId
                                                                     : bomTreeEditorHandOver().BomComponentFilter);
    refreshLabels();
}

void CustBOMTree::rollUp() { rolledUp_ = set_->rollUpPrice(bomTreeEditorHandOver().BomProductId); }

void CustBOMTree::BuildProductTree() {
    tvProducts->clear();
    const QList<BomTreeNode> nodes = set_->productTree(bomTreeEditorHandOver().BomProductId);
    QHash<QString, QTreeWidgetItem*> items;
    for (const BomTreeNode& node : nodes) {
        QTreeWidgetItem* parent = items.value(node.parentKey);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvProducts);
        item->setText(0, node.text);
        item->setData(0, Qt::UserRole, node.key);
        items.insert(node.key, item);
    }
    tvProducts->expandAll();
    if (!items.contains(currentNodeKey_)) currentNodeKey_ = QStringLiteral("P0");
    tvProducts->setCurrentItem(items.value(currentNodeKey_));
}

void CustBOMTree::FillBOMGrid(const QString& productId) {
    const QList<data::FieldInfo> fields = gridLayout();
    const data::Recordset& rows = set_->rows();
    QList<QVariantList> gridRows;
    for (int r : set_->linesOf(productId)) {
        QVariantList row;
        for (const data::FieldInfo& f : fields)
            row << (f.name == QLatin1String("ExtPrice") ? QVariant() : rows.valueAt(r, rows.fieldIndex(f.name)));
        gridRows << row;
    }
    datBOM->setRowArray(fields, gridRows);
    if (!gridRows.isEmpty()) datBOM->moveFirst();
}

void CustBOMTree::selectNode(const QString& key) {
    for (QTreeWidgetItemIterator it(tvProducts); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            tvProducts->setCurrentItem(*it);
            tvProducts_NodeClick(*it);
            return;
        }
}

void CustBOMTree::tvProducts_NodeClick(QTreeWidgetItem* item) {
    if (!item) return;
    BomTreeHandOver& h = bomTreeEditorHandOver();
    currentNodeKey_ = item->data(0, Qt::UserRole).toString();
    const int number = currentNodeKey_.mid(1).toInt();
    if (number != 0 && set_->findRow(number)) {
        h.BomComponentFilter = set_->rows().value(QStringLiteral("ComponentId")).toString().trimmed();
        h.BomRevisionFilter = set_->rows().value(QStringLiteral("ComponentRev")).toString();
    } else {
        h.BomComponentFilter = h.BomProductId;
        h.BomRevisionFilter = h.BomProductRev;
    }
    FillBOMGrid(h.BomComponentFilter);
    applyRights();
}

void CustBOMTree::tvProducts_DblClick(QTreeWidgetItem* item) {
    tvProducts_NodeClick(item);
    if (cmdAddProduct->isEnabled()) cmdAddProduct_Click();
}

// A window opened over this one by name, modally; the working set is renumbered and shown
// again when it closes (the line editor changes it).
void CustBOMTree::openModal(const QString& name) {
    if (!ui::WindowRegistry::has(name)) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("The window %1 is not available.").arg(name));
        return;
    }
    QPointer<QWidget> window(ui::WindowRegistry::create(name));
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        if (auto* picker = dynamic_cast<BomLinesPicker*>(dialog)) picker->takeBomLines(lineRequest());
        ++modalDepth_;
        {
            ui::NormalCursor normal;
            ui::ModalRunner::exec(dialog);
        }
        --modalDepth_;
    }
    delete window.data();
    set_->assignKeyNumbers();
    rebuild();
}

void CustBOMTree::tgBOM_DblClick() {
    if (datBOM->rowCount() == 0) {
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    BomTreeHandOver& h = bomTreeEditorHandOver();
    h.BomLineEditMode = QStringLiteral("E");
    ui::BusyCursor busy;
    if (!set_->findRow(datBOM->value(kTreeEditorKeyNo).toInt())) return;
    h.BomLineType = set_->rows().value(QStringLiteral("Type")).toString().trimmed() == QLatin1String("P") ? QStringLiteral("P")
                                                                                                        : QStringLiteral("C");
    ++modalDepth_;
    EditBomLine(lineRequest(), this);
    --modalDepth_;
    set_->assignKeyNumbers();
    rebuild();
}

// The working lines and context the line editor and the pickers work on; after a change the
// lines are numbered and shown again.
BomLineRequest CustBOMTree::lineRequest() {
    BomLineRequest request = BomLineRequest::fromSession(set_->rows());
    request.changed = [this] {
        set_->assignKeyNumbers();
        rebuild();
    };
    return request;
}

// The navigator never acts by itself: Delete deletes a line, Add adds a component.
void CustBOMTree::datBOM_ButtonPressed(controls::NavButton button, bool* cancel) {
    if (button != controls::NavButton::Add && button != controls::NavButton::Delete) return;
    *cancel = true;
    if (datBOM->isBusy() || !datBOM->isButtonEnabled(button)) return;
    if (button == controls::NavButton::Delete) DeleteBOMLine();
    else if (cmdAddComponent->isEnabled()) cmdAddComponent_Click();
}

void CustBOMTree::DeleteBOMLine() {
    if (datBOM->rowCount() == 0) {
        ui::msg(QStringLiteral("Nothing to Delete!"));
        return;
    }
    bool numeric = false;
    const int keyNo = datBOM->value(kTreeEditorKeyNo).toString().toInt(&numeric);
    if (!numeric) {
        ui::msg(QStringLiteral("No item was selected to delete!"));
        return;
    }
    try {
        set_->deleteLine(keyNo);
    } catch (const BomCycleError& e) {
        ui::msg(QStringLiteral("Unable to delete record.\nError Number 0\n") + e.message());
        return;
    } catch (const data::DbError& e) {
        ui::msg(QStringLiteral("Unable to delete record.\nError Number %1\n%2").arg(e.number()).arg(e.description()));
        return;
    }
    rebuild();
}

void CustBOMTree::cmdAddComponent_Click() {
    if (!cmdAddComponent->isEnabled()) return;
    ui::BusyCursor busy;
    openModal(QStringLiteral("BOMComponentEdit"));
}

void CustBOMTree::cmdAddProduct_Click() {
    if (!cmdAddProduct->isEnabled()) return;
    ui::BusyCursor busy;
    openModal(QStringLiteral("BOMProductEdit"));
}

void CustBOMTree::cmdCopyBOM_Click() {
    if (!cmdCopyBOM->isEnabled()) return;
    ui::BusyCursor busy;
    BomTreeHandOver& h = bomTreeEditorHandOver();
    QString& chosen = Session::instance().productLookup().LookupProductId;
    chosen.clear();
    openModal(QStringLiteral("CustBOMTreeCopyBOM"));
    if (!chosen.isEmpty()) {
        try {
            copyBomInto(*set_, Session::instance().currentCustomer(), chosen, h.BomProductId);
        } catch (const BomCycleError& e) {
            ui::NormalCursor normal;
            ui::msg(e.message());
        } catch (const data::DbError& e) {
            ui::NormalCursor normal;
            ui::msg(catalogueSaveMessage(e.number(), e.description()));
        }
    }
    set_->assignKeyNumbers();
    currentNodeKey_ = QStringLiteral("P0");
    h.BomComponentFilter = h.BomProductId;
    h.BomRevisionFilter = h.BomProductRev;
    rebuild();
    applyRights();
}

void CustBOMTree::cmdSave_Click() {
    if (!cmdSave->isEnabled()) return;
    const bool saved = catalogueMode() ? SaveProductBOM() : SaveOrderBOM();
    if (!saved) return;
    bomTreeEditorHandOver().BomOrderId = 0;
    accept();
}

bool CustBOMTree::SaveProductBOM() {
    const BomTreeHandOver& h = bomTreeEditorHandOver();
    const CatalogueBomTarget target{Session::instance().currentCustomer(), h.BomProductId, h.BomProductRev,
                                    Session::instance().currentUserId()};
    try {
        ui::BusyCursor busy;
        saveCatalogueBom(*set_, target);
    } catch (const BomCycleError& e) {
        ui::msg(e.message());
        return false;
    } catch (const data::DbError& e) {
        if (CloseOnUnknownCommit(e, this)) return false;
        ui::msg(catalogueSaveMessage(e.number(), e.description()));
        return false;
    }
    // Stored: the product list shows the product again, with what the database rolled up.
    AfterSave(
        QStringLiteral("The bill of materials was saved, but its rolled-up price or the product list could not be read "
                       "again."),
        [&] {
            ui::BusyCursor busy;
            rolledUp_ = set_->rollUpPrice(h.BomProductId);
            if (auto* list = qobject_cast<catalogue::CustomerMaintenance*>(ui::WindowRegistry::find(QStringLiteral("CustomerMaintenance"))))
                list->showProduct(h.BomProductId);
        });
    return true;
}

bool CustBOMTree::SaveOrderBOM() {
    const QString overlong = overlongCommentMessage(*set_);
    if (!overlong.isEmpty()) {
        ui::msg(overlong);
        return false;
    }
    const BomTreeHandOver& h = bomTreeEditorHandOver();
    try {
        return saveOrderBom(*set_, *order_, OrderBomLine{h.BomOrderLineSeq, h.BomProductId, h.BomOrderType}, &rolledUp_);
    } catch (const BomCycleError& e) {
        ui::msg(e.message());
    } catch (const data::DbError& e) {
        ui::msg(orderSaveMessage(e.number(), e.description()));
    }
    return false;
}

// However the window ends, the next opener sets the context again.
void CustBOMTree::done(int result) {
    bomTreeEditorHandOver().BomOrderId = 0;
    QDialog::done(result);
}

}  // namespace components
